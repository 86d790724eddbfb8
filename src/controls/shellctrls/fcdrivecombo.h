#pragma once
// TFcDriveComboBox: a drop-down list of the machine's drives, framed and
// coloured like the library's other framed controls. A drive is a mounted
// volume with its pseudo letter (fcdrivetable.h); an entry reads the
// volume's label or mount point with the theme's icon of its kind, and the
// box rebuilds itself when a volume is mounted or unmounted.
//
//   auto* drives = new TFcDriveComboBox(parent);
//   drives->SetTextCase(tcUpperCase);
//   drives->OnChange = [=](QWidget*) { open(drives->MountPoint()); };
//
// Drive is the chosen letter; MountPoint the folder the letter stands for.
// A rebuild keeps the choice on its volume: a volume mounted or removed ahead
// of it moves its letter, and only the chosen volume's going changes it.
// The arrows and typed letters on the closed box only show another drive: it
// is chosen (OnChange) with Return, on leaving the box or from the list, so
// that browsing the drives by keys changes nothing. OnClick follows the
// user's choice itself, of the drive shown too: a pick from the list or
// Return on the closed box.

#include "controls/edits/fcframing.h"
#include "controls/shell/fcvolumenames.h"

#include <QComboBox>
#include <QPointer>

#include <functional>
#include <memory>

namespace tw::controls::shell {

class TFcDirectoryListBox;

enum TTextCase { tcLowerCase, tcUpperCase };

// The entry text of a drive: its label, a network mount's source, else its
// mount point. Empty for a drive type not listed (unknown and no-root drives
// never are).
QString DriveEntryText(const DriveTable& table, const DriveInfo& drive, TDriveTypes types);

class TFcDriveComboBox : public QComboBox, public TFcFramed {
    Q_OBJECT
    TW_FRAMED_PROPERTIES
public:
    explicit TFcDriveComboBox(QWidget* parent = nullptr);
    ~TFcDriveComboBox() override;

    TDriveTypes DriveTypes() const { return driveTypes_; }
    void SetDriveTypes(TDriveTypes types);
    TTextCase TextCase() const { return textCase_; }
    void SetTextCase(TTextCase value);

    // The chosen drive's letter in the box's letter case; the first drive's
    // when none was chosen.
    QChar Drive() const;
    // Chooses the drive of a letter (either case); nothing for one not listed.
    void SetDrive(QChar letter);
    QString MountPoint() const;
    // The letter of the listed drive mounted at mountPoint; null when none is.
    QChar DriveOfMountPoint(const QString& mountPoint) const;

    // Reads the drive table again and lists its drives, keeping the choice.
    void BuildList();
    void Loaded() { Framing().Loaded(); }

    // A directory list that shows the root of the chosen drive.
    TFcDirectoryListBox* DirList() const;
    void SetDirList(TFcDirectoryListBox* list);

    // The drive changed (by the user or SetDrive).
    std::function<void(QWidget*)> OnChange;
    // The user chose a drive, by a pick from the list or by Return.
    std::function<void(QWidget*)> OnClick;
    // Where the drives come from; the process's drive table by default.
    std::function<std::shared_ptr<const DriveTable>()> DriveSource;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hidePopup() override;

private:
    void Choose(int index);

    TDriveTypes driveTypes_ = kDefaultDriveTypes;
    TTextCase textCase_ = tcLowerCase;
    QChar drive_;
    bool browsing_ = false;  // a key on the closed box is moving the entry shown
    int deviceSubscription_ = 0;
    QPointer<TFcDirectoryListBox> dirList_;
};

}  // namespace tw::controls::shell
