# tarnwick_add_library(<name> [FORMS | MOC] SOURCES <files...> [LIBS <targets...>])
# A static library of src/: its headers are included by their path below src
# ("data/currency.h") and it links LIBS publicly. FORMS: it has Qt forms (.ui)
# and Q_OBJECT classes, so uic and moc run; MOC: moc only.
function(tarnwick_add_library name)
  cmake_parse_arguments(ARG "FORMS;MOC" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  # Eight files compiled as one, as the test programs are (below): a helper in
  # a file's unnamed namespace needs a name the library's other files do not use.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ${TARNWICK_UNITY_BUILD} UNITY_BUILD_BATCH_SIZE 8)
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  if(ARG_FORMS)
    set_target_properties(${name} PROPERTIES AUTOMOC ON AUTOUIC ON)
  elseif(ARG_MOC)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  endif()
endfunction()

# tarnwick_add_test(<name> SOURCES <files...> LIBS <targets...> [LABELS <label>])
# One GoogleTest executable; every test in it becomes a ctest test. Tests run
# with the offscreen Qt platform so that they never need a display, each in a
# temporary folder of its own (TMPDIR); tests that format dates pin their
# locale themselves (tw::locale::PinLocale).
function(tarnwick_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  # Eight test files compiled as one: each file's own code is small beside the
  # GoogleTest and Qt headers it reads, so this takes about a third of the
  # compiler's time. Helpers kept inside a file's unnamed namespace therefore
  # need names the other files of its program do not use.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ${TARNWICK_UNITY_BUILD} UNITY_BUILD_BATCH_SIZE 8)
  # A test program's own code only drives the libraries, which keep the
  # build's optimisation; optimised for debugging (which keeps the warnings
  # that need the optimiser's flow analysis) it compiles in about a fifth
  # less time.
  target_compile_options(${name} PRIVATE $<$<CONFIG:RelWithDebInfo,Release>:-Og>)
  # Helpers shared by tests of several folders: #include "support/...".
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  # Every test (each is a process of its own under ctest) gets a temporary
  # folder of its own: ctest starts each one through this.
  set_target_properties(${name} PROPERTIES
    CROSSCOMPILING_EMULATOR "${PROJECT_SOURCE_DIR}/cmake/owntempfolder.sh")
  # One value per property: the discovery splits every list it is handed
  # over again, and a value such as "A=1;TZ=UTC" or an empty one took every
  # property after it away (the time zone, the label and the time limit).
  set(properties ENVIRONMENT QT_QPA_PLATFORM=offscreen ENVIRONMENT_MODIFICATION TZ=set:UTC TIMEOUT 300)
  if(ARG_LABELS)
    list(LENGTH ARG_LABELS labels)
    if(labels GREATER 1)
      message(FATAL_ERROR "${name}: one label at most")
    endif()
    list(APPEND properties LABELS ${ARG_LABELS})
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
endfunction()

# tarnwick_test_costs(<program> <test> <seconds> [<test> <seconds> ...])
# The tests of <program> that take long, with about how many seconds each
# takes alone. A clean clone's ctest has no record of what each test took and
# would start them in the order they are listed, the long ones late, left
# running alone at the end of a parallel run; their COST starts them first.
# Called after tarnwick_add_test(<program>) in the same folder: the costs are
# set once the discovered tests are listed. A name that no longer names a test
# is passed over by ctest (tests/scripts/testcosts.sh finds it). Each is also
# given ten times its seconds to end (never less than every test's 300): on a
# loaded machine the sweeps of processes took six to seven times as long, and
# one of 100 s was cut off at 300 as if hung.
function(tarnwick_test_costs program)
  set(pairs ${ARGN})
  list(LENGTH pairs count)
  math(EXPR odd "${count} % 2")
  if(count EQUAL 0 OR odd)
    message(FATAL_ERROR "${program}: tarnwick_test_costs takes pairs of a test and its seconds")
  endif()
  set(lines "")
  while(pairs)
    list(POP_FRONT pairs test seconds)
    math(EXPR timeout "${seconds} * 10")
    if(timeout LESS 300)
      set(timeout 300)
    endif()
    string(APPEND lines "set_tests_properties([==[${test}]==] PROPERTIES COST ${seconds} TIMEOUT ${timeout})\n")
  endwhile()
  set(file "${CMAKE_CURRENT_BINARY_DIR}/${program}_costs.cmake")
  file(WRITE "${file}" "${lines}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${file}")
endfunction()

# tarnwick_add_benchmark(<name> SOURCES <files...> LIBS <targets...>)
function(tarnwick_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
  # Benchmarks build on the tests' fixtures: #include "support/...".
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  set_property(GLOBAL APPEND PROPERTY TARNWICK_BENCHMARKS ${name})
endfunction()

# tarnwick_add_tests_target(<name>)
# A target that builds every target of the build but the benchmarks: all
# that the tests and the checks of tests/scripts run or load (the program,
# the tools, the outside hook). scripts/test builds it, starts the tests
# and builds the benchmarks beside them. Called once every folder is added.
function(tarnwick_add_tests_target name)
  get_property(benchmarks GLOBAL PROPERTY TARNWICK_BENCHMARKS)
  set(targets "")
  set(dirs ${PROJECT_SOURCE_DIR})
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    get_property(here DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS here)
      get_target_property(type ${target} TYPE)
      get_target_property(apart ${target} EXCLUDE_FROM_ALL)
      if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY)$" AND NOT apart
         AND NOT target IN_LIST benchmarks)
        list(APPEND targets ${target})
      endif()
    endforeach()
  endwhile()
  add_custom_target(${name})
  add_dependencies(${name} ${targets})
endfunction()

# tarnwick_add_window_test(<name> SOURCES <files...> [LIBS <targets...>] [LOCALE_RUNS])
# Tests of a page through the real main window, offscreen, on the sample
# schedule; the main window's fixtures are in tests/app. With LOCALE_RUNS,
# the tests named *LocaleRuns* run again under the locales a server, a German
# and an American desktop have. Window tests carry the ctest label "window"
# (ctest -L window), as do the other test programs that open the program's
# windows.
function(tarnwick_add_window_test name)
  cmake_parse_arguments(ARG "LOCALE_RUNS" "" "SOURCES;LIBS" ${ARGN})
  find_package(Qt6 REQUIRED COMPONENTS Test)
  tarnwick_add_test(${name} SOURCES ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/tests/app/testapplication.h
    LIBS tw_app tw_sampleschedule Qt6::Test ${ARG_LIBS} LABELS window)
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_compile_definitions(${name} PRIVATE TW_EXAMPLES_DIR="${PROJECT_SOURCE_DIR}/examples"
    TW_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/app
    ${PROJECT_SOURCE_DIR}/tests/schedule/sync ${PROJECT_SOURCE_DIR}/tests/platform/mail
    ${PROJECT_SOURCE_DIR}/tests/reports)
  if(ARG_LOCALE_RUNS)
    foreach(lang C.UTF-8 de_DE.UTF-8 en_US.UTF-8)
      add_test(NAME ${name}.LocaleRuns.${lang} COMMAND ${name} --gtest_filter=*LocaleRuns*)
      set_tests_properties(${name}.LocaleRuns.${lang} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TZ=UTC;LANG=${lang};LC_ALL=${lang}" TIMEOUT 300)
    endforeach()
  endif()
endfunction()
