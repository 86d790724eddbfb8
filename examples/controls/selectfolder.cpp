// The "Browse for Folder" window with its folder buttons, over folders made
// for the page in a temporary folder and a fixed mount table, so the picture
// shows nothing of the machine it was taken on (the status path is deep
// enough to lose its start).

#include "controls/shell/fcdrivetable.h"
#include "controls/shellctrls/fcselectfolder.h"
#include "controls/shellctrls/fcshelltree.h"
#include "examplepage.h"
#include "platform/datetime/localetexts.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

using namespace tw::controls;
using namespace tw::controls::shell;

class NoProbe final : public DriveProbe {
public:
    QString Label(const QString&) const override { return {}; }
    QString Uuid(const QString&) const override { return {}; }
    bool IsRemovable(const QString&) const override { return false; }
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    tw::locale::PinLocale("en_US");
    tw::examples::UseClassicLooks(app);

    QTemporaryDir temp;
    const QString base = temp.path() + QStringLiteral("/Tarnwick data");
    for (const char* folder :
         {"Backups/2025", "Backups/2026", "Customers/Northwind Builders/Jobs/2024/Kitchen remodel",
          "Customers/Northwind Builders/Jobs/2025", "Customers/Harbor Homes", "Letters", "Reports"})
        QDir().mkpath(base + QLatin1Char('/') + QLatin1String(folder));
    SetDriveTableSource(
        [] { return DriveTable::Parse(QStringLiteral("/dev/sda1 / ext4 rw 0 0\n"), NoProbe()); });

    TFcSelectFolderForm form;
    form.SetOptions(kDefaultSelectFolderDialogOptions | sfdoCreateDeleteButtons);
    form.ShellTree()->BaseFolder()->SetPathName(base);
    form.ShellTree()->SelectedFolder()->SetPathName(
        base
        + QStringLiteral("/Customers/Northwind Builders/Jobs/2024/"
                         "Kitchen remodel"));
    form.show();
    form.ShellTree()->SelectedFolder()->SetPathName(
        base
        + QStringLiteral("/Customers/Northwind Builders/Jobs/2024/"
                         "Kitchen remodel"));
    form.ShellTree()->Synchronize(true);
    return tw::examples::ShowOrSaveScreenshot(app, form);
}
