/*
 * Checks that SharedLibrary tries its listed files in order until one opens, binds a named
 * function into a typed pointer, and on a failed load or bind names the missing file or function
 * in Error() and leaves the pointer null.
 */
#include "platform/sharedlib/sharedlibrary.h"

#include <gtest/gtest.h>

#include <cstring>

namespace tw::sharedlib {
namespace {

TEST(SharedLibraryTest, LaterFileIsTriedWhenTheFirstDoesNotOpen)
{
    // The first name opens nothing, so the load can succeed only through the C library listed
    // second.
    SharedLibrary library({"libtarnwick-no-such-library.so.1", "libc.so.6"});
    ASSERT_TRUE(library.Load()) << library.Error();
    decltype(&std::strlen) length = nullptr;
    ASSERT_TRUE(library.Bind(length, "strlen"));
    EXPECT_EQ(length("four"), 4u);
}

TEST(SharedLibraryTest, MissingLibraryOrFunctionIsNamedNotCalled)
{
    SharedLibrary missing({"libtarnwick-no-such-library.so.1"});
    EXPECT_FALSE(missing.Load());
    EXPECT_NE(missing.Error().find("libtarnwick-no-such-library.so.1"), std::string::npos) << missing.Error();
    int (*function)() = nullptr;
    EXPECT_FALSE(missing.Bind(function, "anything"));
    EXPECT_EQ(function, nullptr);

    SharedLibrary c({"libc.so.6"});
    // Bind is called here with no Load first, and the error names the function rather than the
    // library.
    EXPECT_FALSE(c.Bind(function, "tarnwick_no_such_function"));
    EXPECT_EQ(function, nullptr);
    EXPECT_NE(c.Error().find("tarnwick_no_such_function"), std::string::npos) << c.Error();
}

}  // namespace
}  // namespace tw::sharedlib
