// The classic pickers: a drive box, a directory list, a file list and a path
// label linked together, and a directory tree of all drives beside them. The
// folders are made for the page in a temporary folder mounted as a drive of
// a fixed mount table, so the picture shows little of the machine it was
// taken on.

#include "controls/shell/fcdrivetable.h"
#include "controls/shellctrls/fcdirlistbox.h"
#include "controls/shellctrls/fcdirtree.h"
#include "controls/shellctrls/fcdrivecombo.h"
#include "controls/shellctrls/fcfilelistbox.h"
#include "examplepage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using namespace tw::controls;
using namespace tw::controls::shell;

// Builds a picker page over folders it creates in a temporary folder, and hands the drive layer a
// two-line mount table instead of the machine's own. LabelProbe answers the drive layer's
// questions about each mount source: only "workdisk" gets a label, WORK, and no source is
// removable or has a UUID. main first creates the folders and files and installs the table source.
// It then links the drive box to the directory list, and the directory list to the file list and
// the label. Only after that does it set the drive, the directory and the file, in that order,
// before showing the page.
class LabelProbe final : public DriveProbe {
public:
    QString Label(const QString& source) const override
    {
        return source == QLatin1String("workdisk") ? QStringLiteral("WORK") : QString();
    }
    QString Uuid(const QString&) const override { return {}; }
    bool IsRemovable(const QString&) const override { return false; }
};

// Writes a one-byte file; if the file cannot be opened it is simply not made.
void MakeFile(const QString& path)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write("x");
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    tw::examples::UseClassicLooks(app);

    // The temporary folder and everything made in it are removed when temp goes out of scope at
    // the end of main.
    QTemporaryDir temp;
    const QString work = temp.path();
    const QString data = work + QStringLiteral("/Tarnwick data");
    for (const char* folder : {"Backups/2026", "Letters", "Reports/Monthly", "Reports/Yearly"})
        QDir().mkpath(data + QLatin1Char('/') + QLatin1String(folder));
    // Customer.mdx falls outside the mask, and Notes.TXT differs from Readme.txt only in letter
    // case, so the list's filtering shows on both counts.
    for (const char* file :
         {"Customer.dbf", "Customer.mdx", "ICharts.dbf", "Jobs.dbf", "Readme.txt", "Notes.TXT"})
        MakeFile(data + QLatin1Char('/') + QLatin1String(file));
    // The lambda captures the temporary path by value. Its table mounts the root on /dev/sda1 and
    // the "workdisk" source on the temporary folder.
    SetDriveTableSource([work] {
        return DriveTable::Parse(
            QStringLiteral("/dev/sda1 / ext4 rw 0 0\nworkdisk %1 ext4 rw 0 0\n").arg(work), LabelProbe());
    });

    QWidget page;
    tw::examples::PrepareClassicPage(page, QStringLiteral("Classic pickers"));
    page.resize(660, 330);

    tw::examples::Heading(&page, 12, 10, QStringLiteral("Drive box, directory list, file list and label"));
    auto* drives = new TFcDriveComboBox(&page);
    drives->SetTextCase(tcUpperCase);
    drives->setGeometry(12, 32, 190, 22);
    auto* label = new QLabel(&page);
    label->setGeometry(12, 60, 380, 16);
    auto* dirs = new TFcDirectoryListBox(&page);
    dirs->setGeometry(12, 80, 190, 190);
    auto* files = new TFcFileListBox(&page);
    files->setGeometry(210, 80, 180, 190);
    files->SetFileType(FileTypeBit(ftNormal));
    files->SetMask(QStringLiteral("*.dbf;*.txt"));
    // The links are made before any drive or directory is set, so the later calls can reach the
    // file list and the label through them.
    dirs->SetFileList(files);
    dirs->SetDirLabel(label);
    drives->SetDirList(dirs);
    // Maps the temporary folder to the pseudo drive of the mount made for it.
    drives->SetDrive(drives->DriveOfMountPoint(work));
    dirs->SetDirectory(data);
    files->ApplyFilePath(QStringLiteral("Jobs.dbf"));
    dirs->Framing().SetFrameVisible(true);
    files->Framing().SetFrameVisible(true);

    tw::examples::Heading(&page, 404, 10, QStringLiteral("Directory tree"));
    auto* tree = new TFcDirectoryTree(&page);
    tree->setGeometry(404, 32, 244, 238);
    tree->SetDirectory(data + QStringLiteral("/Reports"));
    // Expands the folder that SetDirectory just made current, so its Monthly and Yearly subfolders
    // show.
    tree->currentItem()->setExpanded(true);

    tw::examples::Note(&page, 12, 280,
                       QStringLiteral("Drives are mounts with pseudo letters; the file list shows "
                                      "*.dbf and *.txt in any letter case."));
    tw::examples::Note(&page, 12, 300,
                       QStringLiteral("Double click or Enter opens a folder; the tree reads folders "
                                      "as they open."));

    page.show();
    // The hover comes after show, so the enter event reaches a visible list.
    tw::examples::Hover(files);
    return tw::examples::ShowOrSaveScreenshot(app, page);
}
