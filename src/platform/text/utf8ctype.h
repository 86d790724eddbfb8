#pragma once

// The calling thread's character set made UTF-8 for a scope, whatever
// LANG/LC_ALL the process was started with.
//
// Names kept in files (a backup's entry names, above all) are UTF-8 bytes.
// Libraries that turn them into "the locale's" multibyte text through
// mbrtowc, wcrtomb or iconv fail on every letter beyond ASCII when the
// process runs under C or POSIX: an entry named "Müller.dbf" would read back
// with no name at all and be left out of a restore. Under this guard those
// conversions are UTF-8 to UTF-8, so the stored bytes never depend on the
// user's locale. Only LC_CTYPE of this thread changes (uselocale); numbers,
// dates and other threads keep theirs. Guards nest: each puts back what it
// found. Where no C.UTF-8 locale can be had the thread's locale is left as
// it was.
//
//   {
//       tw::text::ScopedUtf8Ctype utf8;
//       ... libarchive, iconv ...
//   }

#include <clocale>
#include <locale.h>

namespace tw::text {

class ScopedUtf8Ctype {
public:
    ScopedUtf8Ctype()
    {
        // newlocale takes over the copy it is given, unless it fails.
        locale_t base = ::duplocale(::uselocale(nullptr));
        if (base == nullptr)
            return;
        utf8_ = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", base);
        if (utf8_ == nullptr) {
            ::freelocale(base);
            return;
        }
        previous_ = ::uselocale(utf8_);
    }
    ~ScopedUtf8Ctype()
    {
        if (utf8_ == nullptr)
            return;
        ::uselocale(previous_);
        ::freelocale(utf8_);
    }
    ScopedUtf8Ctype(const ScopedUtf8Ctype&) = delete;
    ScopedUtf8Ctype& operator=(const ScopedUtf8Ctype&) = delete;

private:
    locale_t utf8_ = nullptr;
    locale_t previous_ = nullptr;
};

}  // namespace tw::text
