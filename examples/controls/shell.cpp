// The shell controls: the drive box, the shell tree and the shell list,
// linked so that the three show one folder. The folders shown are made for
// the page in a temporary folder, and the drives are a fixed mount table, so
// the picture shows nothing of the machine it was taken on.

#include "controls/shell/fcdrivetable.h"
#include "controls/shellctrls/fcdrivecombo.h"
#include "controls/shellctrls/fcshelllist.h"
#include "controls/shellctrls/fcshelltree.h"
#include "examplepage.h"
#include "platform/datetime/localetexts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using namespace tw::controls;
using namespace tw::controls::shell;

// Builds the shell page over a temporary folder tree and a four-line mount table, so the drive
// box, tree and list show only what main creates. NoProbe answers for each mount source: /dev/sdb1
// is the only removable source and the only one with a label, BACKUPS. main makes four folders and
// five files of set sizes and installs the table. It then links the tree to the list and points
// both the tree's base folder and its selected folder at the created folder. Last, it shows the
// page and opens the first child of the tree's first root.
class NoProbe final : public DriveProbe {
public:
    QString Label(const QString& source) const override
    {
        return source == QLatin1String("/dev/sdb1") ? QStringLiteral("BACKUPS") : QString();
    }
    QString Uuid(const QString&) const override { return {}; }
    bool IsRemovable(const QString& source) const override { return source == QLatin1String("/dev/sdb1"); }
};

// Writes size bytes of 'x'; if the file cannot be opened it is not made.
void MakeFile(const QString& path, int size)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(QByteArray(size, 'x'));
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    tw::locale::PinLocale("en_US");
    tw::examples::UseClassicLooks(app);

    QTemporaryDir temp;
    const QString base = temp.path() + QStringLiteral("/Tarnwick data");
    for (const char* folder : {"Backups/2026", "Backups/Older", "Letters", "Reports"})
        QDir().mkpath(base + QLatin1Char('/') + QLatin1String(folder));
    // Sizes range from 900 bytes to 96 KiB, so the report view's size column has distinct values
    // to sort by.
    MakeFile(base + QStringLiteral("/ICharts.dbf"), 48 * 1024);
    MakeFile(base + QStringLiteral("/Customer.dbf"), 12 * 1024);
    MakeFile(base + QStringLiteral("/Customer.mdx"), 6 * 1024);
    MakeFile(base + QStringLiteral("/Jobs.dbf"), 96 * 1024);
    MakeFile(base + QStringLiteral("/Readme.txt"), 900);
    // Four mounts of different kinds: the root, a vfat disk that the probe reports as removable, a
    // cifs network share and a tmpfs.
    SetDriveTableSource([] {
        return DriveTable::Parse(QStringLiteral("/dev/sda1 / ext4 rw 0 0\n"
                                                "/dev/sdb1 /media/backups vfat rw 0 0\n"
                                                "//office/shared /mnt/shared cifs rw 0 0\n"
                                                "tmpfs /tmp tmpfs rw 0 0\n"),
                                 NoProbe());
    });

    QWidget page;
    tw::examples::PrepareClassicPage(page, QStringLiteral("Shell controls"));
    page.resize(640, 330);

    tw::examples::Heading(&page, 12, 10, QStringLiteral("Drive box, shell tree and shell list"));
    auto* drives = new TFcDriveComboBox(&page);
    drives->SetTextCase(tcUpperCase);
    drives->setGeometry(12, 32, 180, 22);
    tw::examples::Note(&page, 204, 36, QStringLiteral("Drives are mounts with pseudo letters; upper-case letters"));

    auto* tree = new TFcShellTree(&page);
    tree->setGeometry(12, 64, 180, 200);
    auto* list = new TFcShellList(&page);
    list->setGeometry(200, 64, 428, 200);
    list->SetViewStyle(vsReport);
    // The flag is ORed into the current options so the others are kept.
    list->SetOptions(list->Options() | sloHideFoldersWhenLinkedToTree);
    // The list is linked before any folder is set, so the folder calls below also reach it.
    tree->SetShellList(list);
    // Base and selected folders are the same, so the tree starts at the created folder with it
    // selected.
    tree->BaseFolder()->SetPathName(base);
    tree->SelectedFolder()->SetPathName(base);
    tw::examples::Note(&page, 12, 274, QStringLiteral("The tree reads a folder when it is opened; the list follows the "
                                                      "tree and sorts by a header click."));
    tw::examples::Note(&page, 12, 294, QStringLiteral("Both watch the folders they show and refresh when they change "
                                                      "on disk."));

    page.show();
    // The expansion comes after show, on the first child of the first root.
    tree->FirstRoot().Child(0).Item()->setExpanded(true);
    return tw::examples::ShowOrSaveScreenshot(app, page);
}
