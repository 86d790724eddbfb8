#pragma once

// The C library's locale for one scope, as the program has it once
// QApplication has set it from the environment: what toupper, tolower,
// printf and strtod follow. The locales a test names are installed by
// scripts/common.sh (locales-all); a missing one fails the test rather than
// passing it under the C locale.

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace tw::testing {

// The desktops whose C library differs where stored bytes could follow it:
// a German decimal comma, and the Turkish i that upper-cases to a dotted I.
inline constexpr const char* kStoringLocales[] = {"C.UTF-8", "en_US.UTF-8", "de_DE.UTF-8", "tr_TR.UTF-8"};

class CLibraryLocale {
public:
    explicit CLibraryLocale(const char* name)
    {
        if (const char* was = std::setlocale(LC_ALL, nullptr))
            was_ = was;
        set_ = std::setlocale(LC_ALL, name) != nullptr;
        EXPECT_TRUE(set_) << "the locale " << name << " is not installed";
    }
    ~CLibraryLocale() { std::setlocale(LC_ALL, was_.c_str()); }
    CLibraryLocale(const CLibraryLocale&) = delete;
    CLibraryLocale& operator=(const CLibraryLocale&) = delete;
    bool Set() const { return set_; }

private:
    std::string was_ = "C";
    bool set_ = false;
};

}  // namespace tw::testing
