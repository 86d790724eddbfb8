#pragma once
// A home folder of the test's own for as long as the object lives, for the
// windows that start in the user's home; the real one comes back after.

#include <QByteArray>
#include <QString>

namespace tw::testing {

class ScopedHome {
public:
    explicit ScopedHome(const QString& folder) : saved_(qgetenv("HOME"))
    {
        qputenv("HOME", folder.toLocal8Bit());
    }
    ~ScopedHome() { qputenv("HOME", saved_); }
    ScopedHome(const ScopedHome&) = delete;
    ScopedHome& operator=(const ScopedHome&) = delete;

private:
    QByteArray saved_;
};

}  // namespace tw::testing
