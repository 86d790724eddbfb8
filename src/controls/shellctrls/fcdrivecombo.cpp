#include "controls/shellctrls/fcdrivecombo.h"

#include "controls/shell/fcdevicechange.h"
#include "controls/shell/fcsystemimagelist.h"
#include "controls/shellctrls/fcdirlistbox.h"

#include <QFocusEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QScopedValueRollback>

namespace tw::controls::shell {

namespace {

constexpr int kLetterRole = Qt::UserRole + 1;
constexpr int kMountPointRole = Qt::UserRole + 2;

QIcon DriveIcon(TDriveType type)
{
    const char* name = type == dtFloppy ? "drive-removable-media"
        : type == dtNetwork             ? "folder-remote"
        : type == dtCDROM               ? "drive-optical"
        : type == dtRAM                 ? "media-flash"
                                        : "drive-harddisk";
    shell::FollowInstalledIconTheme();
    QIcon icon = QIcon::fromTheme(QString::fromLatin1(name));
    if (icon.isNull())
        icon = QIcon::fromTheme(QStringLiteral("drive-harddisk"));
    return icon;
}

}  // namespace

QString DriveEntryText(const DriveTable& table, const DriveInfo& drive, TDriveTypes types)
{
    const TDriveType type = DriveTypeOf(table, drive.letter);
    if (type == dtUnknown || type == dtNoDrive || !(types & DriveTypeBit(type)))
        return {};
    // The letter stays the drive's key but is no name a user of this system
    // knows: the entry is the volume's label as the system spells it, a
    // network mount's source, else the mount point.
    if (type == dtNetwork && !drive.networkName.isEmpty())
        return drive.networkName;
    return drive.label.isEmpty() ? drive.mountPoint : drive.label;
}

TFcDriveComboBox::TFcDriveComboBox(QWidget* parent) : QComboBox(parent), TFcFramed(this)
{
    DriveSource = [] { return CurrentDriveTable(); };
    Framing().ApplyFrameMode = [this](bool custom) {
        setFrame(!custom);
        const int inset = custom ? 2 : 0;
        setContentsMargins(inset, inset, inset, inset);
    };
    Framing().ApplyFraming();
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (browsing_)
            return;
        Choose(index);
        if (OnClick)
            OnClick(this);
    });
    deviceSubscription_ = FcDeviceChangeHandler().Add([this](TFcDeviceChangeHandler*, DeviceChangeMessage&) {
        FlushDriveInfoCache();
        BuildList();
    });
    BuildList();
}

TFcDriveComboBox::~TFcDriveComboBox()
{
    FcDeviceChangeHandler().Remove(deviceSubscription_);
}

void TFcDriveComboBox::SetDriveTypes(TDriveTypes types)
{
    if (types == driveTypes_)
        return;
    driveTypes_ = types;
    BuildList();
}

void TFcDriveComboBox::SetTextCase(TTextCase value)
{
    if (value == textCase_)
        return;
    textCase_ = value;
    BuildList();
}

void TFcDriveComboBox::BuildList()
{
    const std::shared_ptr<const DriveTable> table = DriveSource ? DriveSource() : CurrentDriveTable();
    // The choice is kept by its mount point: the letters follow the mount
    // table's order, so a volume mounted or removed anywhere moves the letters
    // after it. Kept by its letter, the choice went to another drive, or fell
    // back to the first and was announced, and a page out of sight read that
    // drive's folders and started watching them in a program at rest.
    const int was = drive_.isNull() ? -1 : findData(QVariant(drive_.toUpper()), kLetterRole);
    const QString chosenMountPoint = was >= 0 ? itemData(was, kMountPointRole).toString() : QString();
    const QSignalBlocker block(this);
    clear();
    if (!table)
        return;
    for (const DriveInfo& drive : table->Drives()) {
        const QString text = DriveEntryText(*table, drive, driveTypes_);
        if (text.isEmpty())
            continue;
        addItem(DriveIcon(DriveTypeOf(*table, drive.letter)), text);
        setItemData(count() - 1, QVariant(drive.letter.toUpper()), kLetterRole);
        setItemData(count() - 1, drive.mountPoint, kMountPointRole);
        setItemData(count() - 1, drive.mountPoint, Qt::ToolTipRole);
    }
    if (drive_.isNull() && count() > 0)
        drive_ = itemData(0, kLetterRole).toChar();  // the first drive, as the box starts
    int kept = -1;
    if (!chosenMountPoint.isEmpty())
        kept = findData(chosenMountPoint, kMountPointRole);
    else if (!drive_.isNull())
        kept = findData(QVariant(drive_.toUpper()), kLetterRole);
    if (kept >= 0)
        drive_ = itemData(kept, kLetterRole).toChar();
    setCurrentIndex(kept >= 0 ? kept : (count() > 0 ? 0 : -1));
    if (kept < 0 && !drive_.isNull()) {
        // The chosen drive went away: the first one takes its place.
        drive_ = count() > 0 ? itemData(0, kLetterRole).toChar() : QChar();
        if (OnChange)
            OnChange(this);
    }
}

QChar TFcDriveComboBox::Drive() const
{
    QChar letter = drive_;
    if (letter.isNull() && count() > 0)
        letter = itemData(0, kLetterRole).toChar();
    return textCase_ == tcUpperCase ? letter.toUpper() : letter.toLower();
}

QString TFcDriveComboBox::MountPoint() const
{
    const int index = findData(QVariant(Drive().toUpper()), kLetterRole);
    return index >= 0 ? itemData(index, kMountPointRole).toString() : QString();
}

QChar TFcDriveComboBox::DriveOfMountPoint(const QString& mountPoint) const
{
    const int index = findData(mountPoint, kMountPointRole);
    return index >= 0 ? itemData(index, kLetterRole).toChar() : QChar();
}

void TFcDriveComboBox::SetDrive(QChar letter)
{
    if (letter.isNull())
        return;
    const int index = findData(QVariant(letter.toUpper()), kLetterRole);
    if (index >= 0)
        Choose(index);
}

TFcDirectoryListBox* TFcDriveComboBox::DirList() const
{
    return dirList_;
}

void TFcDriveComboBox::SetDirList(TFcDirectoryListBox* list)
{
    dirList_ = list;
    if (dirList_)
        dirList_->SetDrive(Drive());
}

void TFcDriveComboBox::keyPressEvent(QKeyEvent* event)
{
    // Return takes the drive shown and goes on to the window, as in any box.
    // It is the keyboard's pick of that drive: a window that goes to the
    // drive's top on a pick hears of it even when the drive shown is the
    // one already chosen, as it does of a click on it in the list.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        const int index = currentIndex();
        Choose(index);
        if (index >= 0 && OnClick)
            OnClick(this);
    }
    const QScopedValueRollback<bool> browsing(browsing_, true);
    QComboBox::keyPressEvent(event);
}

void TFcDriveComboBox::focusOutEvent(QFocusEvent* event)
{
    // The box's own list taking the focus is no leaving.
    if (event->reason() != Qt::PopupFocusReason)
        Choose(currentIndex());
    QComboBox::focusOutEvent(event);
}

void TFcDriveComboBox::hidePopup()
{
    QComboBox::hidePopup();
    Choose(currentIndex());
}

void TFcDriveComboBox::Choose(int index)
{
    if (index < 0 || index >= count())
        return;
    const QChar letter = itemData(index, kLetterRole).toChar();
    if (currentIndex() != index) {
        const QSignalBlocker block(this);
        setCurrentIndex(index);
    }
    if (letter == drive_)
        return;
    drive_ = letter;
    if (dirList_)
        dirList_->SetDrive(letter);
    if (OnChange)
        OnChange(this);
}

}  // namespace tw::controls::shell
