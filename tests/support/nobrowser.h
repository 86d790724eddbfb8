#pragma once
// A desktop without a browser: no program on the search path can open a page,
// and no browser is named in the environment, while the object lives.
//
//   NoBrowser noBrowser;   // QDesktopServices::openUrl now fails

#include <QTemporaryDir>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tw::testing {

class NoBrowser {
public:
    NoBrowser()
    {
        const char* path = std::getenv("PATH");
        saved_ = path ? path : "";
        ::setenv("PATH", empty_.path().toLocal8Bit().constData(), 1);
        for (const char* name : {"BROWSER", "DEFAULT_BROWSER"}) {
            const char* value = std::getenv(name);
            browsers_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            ::unsetenv(name);
        }
    }
    ~NoBrowser()
    {
        ::setenv("PATH", saved_.c_str(), 1);
        for (const auto& [name, value] : browsers_)
            if (value)
                ::setenv(name, value->c_str(), 1);
    }
    NoBrowser(const NoBrowser&) = delete;
    NoBrowser& operator=(const NoBrowser&) = delete;

private:
    QTemporaryDir empty_;
    std::string saved_;
    std::vector<std::pair<const char*, std::optional<std::string>>> browsers_;
};

}  // namespace tw::testing
