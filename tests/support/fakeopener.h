#pragma once
// The desktop's page opener played by a script: an `xdg-open` first on the
// search path that notes each page it is asked for and exits with the code
// given, as a desktop without a browser answers 3 or 4 and one with a browser 0.
//
//   FakeOpener opener(1);      // every page now fails to open
//   ... press F1 ...
//   opener.Asked()             // the pages the opener was given, oldest first

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdlib>
#include <string>

namespace tw::testing {

class FakeOpener {
public:
    explicit FakeOpener(int exitCode)
    {
        const char* path = std::getenv("PATH");
        saved_ = path ? path : "";
        QFile script(dir_.filePath("xdg-open"));
        if (script.open(QIODevice::WriteOnly)) {
            script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '%1'\nexit %2\n")
                             .arg(dir_.filePath("asked"))
                             .arg(exitCode)
                             .toLocal8Bit());
            script.close();
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        ::setenv("PATH", (dir_.path().toStdString() + ":" + saved_).c_str(), 1);
    }
    ~FakeOpener() { ::setenv("PATH", saved_.c_str(), 1); }
    FakeOpener(const FakeOpener&) = delete;
    FakeOpener& operator=(const FakeOpener&) = delete;

    // The pages the opener has been asked to open.
    QStringList Asked() const
    {
        QFile file(dir_.filePath("asked"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLocal8Bit(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

private:
    QTemporaryDir dir_;
    std::string saved_;
};

}  // namespace tw::testing
