#pragma once
// A temporary folder tree for the shell controls, with the namespace and the
// drive table pointed at it, so nothing depends on the machine's mounts, home
// or settings; and a spin of the event loop for what arrives from the
// watcher thread.

#include "../testapplication.h"

#include "controls/shell/fcdrivetable.h"
#include "controls/shell/fcidlist.h"
#include "controls/shell/fcshellnamespace.h"
#include "controls/shell/fcshellutils.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace tw::controls::shell::testing {

class NoProbe final : public DriveProbe {
public:
    QString Label(const QString&) const override { return {}; }
    QString Uuid(const QString&) const override { return {}; }
    bool IsRemovable(const QString&) const override { return false; }
};

// Runs the event loop until done() or a generous bound.
inline bool SpinUntil(const std::function<bool()>& done, int boundMs = 5000)
{
    QDeadlineTimer deadline(boundMs);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (done())
            return true;
    }
    return done();
}

// The editor of the caption being edited in a view. An editor that closed
// stays a hidden child until its deferred delete runs, which a busy machine
// may not have reached yet: only the one not hidden is the current.
inline QLineEdit* OpenEditor(const QWidget* viewport)
{
    for (QLineEdit* editor : viewport->findChildren<QLineEdit*>())
        if (!editor->isHidden())
            return editor;
    return nullptr;
}

class ShellControls : public ::testing::Test {
protected:
    void SetUp() override
    {
        controls::testing::TestApplication();
        ASSERT_TRUE(dir_.isValid());
        root_ = QDir::cleanPath(dir_.path());
        const QString home = root_ + QStringLiteral("/home");
        QDir().mkpath(home + QStringLiteral("/.config"));
        NamespaceEnvironment env;
        env.home = home;
        env.configHome = home + QStringLiteral("/.config");
        env.dataHome = home + QStringLiteral("/.local/share");
        SetNamespaceEnvironment(env);
        SetDriveTableSource([] { return DriveTable::Parse(QStringLiteral("/dev/sda1 / ext4 rw 0 0\n"), NoProbe()); });
        FlushDriveInfoCache();
        base_ = Dir(QStringLiteral("base"));
    }
    void TearDown() override
    {
        SetDriveTableSource({});
        FlushDriveInfoCache();
        SetNamespaceEnvironment(SystemNamespaceEnvironment());
    }
    QString Dir(const QString& rel)
    {
        const QString path = root_ + QLatin1Char('/') + rel;
        QDir().mkpath(path);
        return path;
    }
    QString File(const QString& rel, const QByteArray& content = {})
    {
        const QString path = root_ + QLatin1Char('/') + rel;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write(content);
        return path;
    }
    static IdListPtr ListOf(const QString& path)
    {
        IdListPtr abs;
        EXPECT_TRUE(ShellGetIdListFromPath(path, abs).ok()) << path.toStdString();
        return abs;
    }

    QTemporaryDir dir_;
    QString root_;
    QString base_;
};

}  // namespace tw::controls::shell::testing
