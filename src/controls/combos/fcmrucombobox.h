#pragma once
// TFcMRUComboBox: an editable combo box that keeps a history of the texts
// entered in it, the latest first, in a settings store:
//
//   history->SetMruRegIniFile(settings);
//   history->SetMruSection("Find");
//   history->SetMruID("Text");      // values Text_Count, Text_Item0, ...
//
// Enter and leaving the box put the text at the top of the history and save
// it. Its context menu adds a command that removes the text from the history.

#include "controls/combos/fccombobox.h"
#include "controls/combos/fcrecentlists.h"

#include <QPointer>

class QAction;
class QMenu;

namespace tw::controls {

class TFcRegIniFile;

class TFcMRUComboBox : public TFcCustomComboBox {
    Q_OBJECT
public:
    explicit TFcMRUComboBox(QWidget* parent = nullptr);
    ~TFcMRUComboBox() override;

    int MaxHistory() const { return maxHistory_; }
    void SetMaxHistory(int value) { maxHistory_ = value; }
    TFcRegIniFile* MruRegIniFile() const { return store_; }
    void SetMruRegIniFile(TFcRegIniFile* value) { store_ = value; }
    const QString& MruPath() const { return path_; }
    void SetMruPath(const QString& value) { path_ = value; }
    const QString& MruSection() const { return section_; }
    void SetMruSection(const QString& value) { section_ = value; }
    const QString& MruID() const { return id_; }
    void SetMruID(const QString& value) { id_ = value; }
    QString RemoveItemCaption() const;
    void SetRemoveItemCaption(const QString& value);
    bool SelectFirstItemOnLoad() const { return selectFirstItemOnLoad_; }
    void SetSelectFirstItemOnLoad(bool value) { selectFirstItemOnLoad_ = value; }

    void LoadMRUData(bool reload);
    void SaveMRUData();
    // The text goes to the top of the history, which is saved.
    void UpdateMRUList();
    // The settings are complete: the history is read again.
    void Loaded() { LoadMRUData(true); }

    // The context menu, and its enabling as it would pop up now.
    QMenu* HistoryMenu() const { return menu_; }
    void PrepareMenu();
    enum MenuCommand { mcUndo, mcCut, mcCopy, mcPaste, mcDelete, mcSelectAll, mcRemove, kMenuCommands };
    QAction* MenuAction(MenuCommand command) const { return actions_[command]; }

    std::function<void(TFcMRUComboBox*)> OnEnterKeyPressed;
    std::function<void(TFcMRUComboBox*)> OnEscapeKeyPressed;

protected:
    virtual void EnterKeyPressed();
    virtual void EscapeKeyPressed();
    bool SpecialKey(QChar key) override;
    void showEvent(QShowEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TFcHistoryPlace Place() const;
    QStringList Items() const;
    void SetItems(const QStringList& items);
    void RemoveCurrent();

    int maxHistory_ = 25;
    QPointer<TFcRegIniFile> store_;
    QString path_;
    QString section_;
    QString id_;
    bool selectFirstItemOnLoad_ = false;
    bool loaded_ = false;
    QMenu* menu_ = nullptr;
    QAction* actions_[kMenuCommands] = {};
};

}  // namespace tw::controls
