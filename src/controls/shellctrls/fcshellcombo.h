#pragma once
// TFcShellCombo: the "Look in" box of the file windows. An image combo box
// that shows where the selected folder lies in the shell namespace: the
// Desktop, its folders, the drives under Computer and the chain of folders
// down to the selected one, each indented by its depth with its small icon
// (what it lists is fcshellcombopath.h's).
//
//   auto* combo = new TFcShellCombo(parent);
//   combo->SetShellList(list);        // a pick moves the list, and the list the box
//   combo->SelectedFolder()->SetPathName(dataDir);
//   ... combo->GoUp(1);
//
// A box drives either a tree or a list, never both: linking one while the
// other is linked does nothing. Moving a partner and following it happen
// inside a re-entry count, so neither echoes back.

#include "controls/combos/fcimagecombobox.h"
#include "controls/shell/fcshellcombopath.h"
#include "controls/shell/fcshellitemdata.h"
#include "controls/shell/fcshelllocator.h"
#include "controls/shellctrls/fcshellimages.h"

#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>

namespace tw::controls::shell {

class TFcCustomShellList;
class TFcCustomShellTree;

enum TFcShellComboOption : std::uint8_t {
    scoAutofill = 1 << 0,
    scoNonFilesystemAncestors = 1 << 1,
};
using TFcShellComboOptions = std::uint8_t;
constexpr TFcShellComboOptions kDefaultShellComboOptions = scoAutofill | scoNonFilesystemAncestors;

class TFcCustomShellCombo : public TFcCustomImageComboBox {
    Q_OBJECT
public:
    explicit TFcCustomShellCombo(QWidget* parent = nullptr);
    ~TFcCustomShellCombo() override;

    TFcShellLocator* SelectedFolder() { return &selectedFolder_; }
    TFcShellLocator* GetSelectedFolder() { return &selectedFolder_; }
    void SetSelectedFolder(TFcShellLocator* locator) { selectedFolder_.Assign(locator); }

    TFcShellComboOptions Options() const { return options_; }
    void SetOptions(TFcShellComboOptions options);
    bool AutoDropDownCount() const { return autoDropDownCount_; }
    void SetAutoDropDownCount(bool value) { autoDropDownCount_ = value; }
    int DropDownCount() const { return maxVisibleItems(); }
    void SetDropDownCount(int value) { setMaxVisibleItems(value); }

    TFcCustomShellList* ShellList() const;
    // Ignored while a tree is linked.
    void SetShellList(TFcCustomShellList* list);
    TFcCustomShellTree* ShellTree() const;
    // Ignored while a list is linked.
    void SetShellTree(TFcCustomShellTree* tree);

    // Lists the namespace down to SelectedFolder again.
    void FillItems();
    // Selects the nearest entry at least levels above the selected one (the
    // Desktop at the latest).
    void GoUp(int levels);
    // With immediate, the linked tree and list deliver what they hold back.
    void Synchronize(bool immediate);
    // Fills (with scoAutofill) and hands the folder to the linked tree or
    // list, once the owner has set the box up.
    void Loaded();
    // What the open list's select-end-OK does: the highlighted entry (the
    // current one when the list is closed) becomes the selected folder.
    void SendSelEndOk();
    // From the linked tree: its selected folder.
    void TreeChanged(const IdList* abs);

    TFcShellComboData* GetShellComboData(int index) const;
    // Whether the entries are there (filled when first shown, or by FillItems).
    bool Filled() const { return filled_; }

    // A failure to read the namespace; a message box by default.
    std::function<void(const QString& text)> ShowError;

protected:
    // May veto a folder of the Desktop or of Computer.
    virtual bool CanAdd(const ShellFolder* parent, const IdList* parentAbs, const IdList* rel,
                        std::uint32_t attributes, int level);
    virtual void SelectedFolderChanged();
    void GetItemData(TFcImageComboBoxItem* item) override;
    void DeleteItem(const QVariant& data) override;
    void SelEndOk() override;
    void Change() override;
    void DropDown() override;
    void showEvent(QShowEvent* event) override;

private:
    struct Entry {
        TFcShellComboData data;
        int overlay = -1;
        bool open = false;
        bool iconRead = false;
    };
    Entry* EntryOf(const TFcImageComboBoxItem* item) const;
    Entry* EntryAt(int index) const;

    TFcShellLocator selectedFolder_;
    TFcShellComboOptions options_ = kDefaultShellComboOptions;
    bool autoDropDownCount_ = true;
    int synchronizing_ = 0;
    bool filled_ = false;
    QPointer<TFcCustomShellList> shellList_;
    QPointer<TFcCustomShellTree> shellTree_;
    std::unordered_map<const TFcImageComboBoxItem*, std::unique_ptr<Entry>> entries_;
    ShellViewImages images_{16};
};

class TFcShellCombo : public TFcCustomShellCombo {
    Q_OBJECT
public:
    explicit TFcShellCombo(QWidget* parent = nullptr) : TFcCustomShellCombo(parent) {}
};

}  // namespace tw::controls::shell
