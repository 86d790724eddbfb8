#pragma once
// A system library opened when it is first needed rather than at the
// program's start. Mail and archives are seldom used, and libcurl and
// libarchive pull in some thirty libraries of their own (TLS, Kerberos,
// LDAP, compressors), several megabytes of memory that every run paid for.
//
//   static SharedLibrary curl({"libcurl.so.4"});
//   decltype(&curl_easy_init) init = nullptr;
//   if (!curl.Load() || !curl.Bind(init, "curl_easy_init"))
//       report(curl.Error());

#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>

namespace tw::sharedlib {

class SharedLibrary {
public:
    // The file names tried in turn, as the dynamic loader looks them up.
    SharedLibrary(std::initializer_list<const char*> files);
    // The library stays open for the rest of the run: the functions handed
    // out stay good.
    ~SharedLibrary() = default;
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // Opens the library the first time; false when none of the files opens
    // (Error says why). Safe from any thread.
    bool Load();
    // The function of that name; false when the library is not loaded or
    // has no such function (Error names it).
    template <class F>
    bool Bind(F*& function, const char* name)
    {
        function = reinterpret_cast<F*>(Symbol(name));
        return function != nullptr;
    }
    const std::string& Error() const { return error_; }

private:
    void* Symbol(const char* name);

    std::vector<std::string> files_;
    std::once_flag opened_;
    void* handle_ = nullptr;
    std::string error_;
};

}  // namespace tw::sharedlib
