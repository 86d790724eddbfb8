/*
 * A combo box that remembers the texts entered in it. The constructor builds one context menu of
 * edit commands and a remove-from-history command, and sends the line edit's context menu to it as
 * well. The history is read on the first show, or again through Loaded, by LoadHistory. Each Enter
 * and each real loss of focus moves the current text to the top with EnterIntoHistory, rebuilds
 * the items and writes them with SaveHistory. SetItems replaces the items while keeping the typed
 * text, and PrepareMenu enables each command as the menu is about to show.
 */
#include "controls/combos/fcmrucombobox.h"

#include "controls/edits/fconeline.h"
#include "controls/foundation/fcreginifile.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>

namespace tw::controls {

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("TFcMRUComboBox", text);
}

}  // namespace

TFcMRUComboBox::TFcMRUComboBox(QWidget* parent) : TFcCustomComboBox(parent)
{
    menu_ = new QMenu(this);
    // Each action is stored in actions_ under its command, and all seven slots are filled here.
    // RemoveItemCaption, PrepareMenu and MenuAction rely on every slot being set.
    const auto add = [this](MenuCommand command, const QString& caption, auto&& run) {
        actions_[command] = menu_->addAction(caption, this, run);
    };
    add(mcUndo, Tr("&Undo"), [this] { lineEdit()->undo(); });
    menu_->addSeparator();
    add(mcCut, Tr("Cu&t"), [this] { lineEdit()->cut(); });
    add(mcCopy, Tr("&Copy"), [this] { lineEdit()->copy(); });
    add(mcPaste, Tr("&Paste"), [this] { InsertOneLine(lineEdit(), QApplication::clipboard()->text()); });
    add(mcDelete, Tr("&Delete"), [this] { lineEdit()->del(); });
    menu_->addSeparator();
    add(mcSelectAll, Tr("Select &All"), [this] { lineEdit()->selectAll(); });
    menu_->addSeparator();
    add(mcRemove, Tr("&Remove item from history list"), [this] { RemoveCurrent(); });
    // Enabling is worked out again each time the menu opens, so it follows the selection, the undo
    // stack and the clipboard as they are at that moment.
    connect(menu_, &QMenu::aboutToShow, this, &TFcMRUComboBox::PrepareMenu);
    // The line edit gets its own context-menu events. This filter catches them so the same history
    // menu shows over the edit (see eventFilter).
    if (QLineEdit* edit = lineEdit())
        edit->installEventFilter(this);
}

TFcMRUComboBox::~TFcMRUComboBox() = default;

QString TFcMRUComboBox::RemoveItemCaption() const
{
    return actions_[mcRemove]->text();
}

void TFcMRUComboBox::SetRemoveItemCaption(const QString& value)
{
    actions_[mcRemove]->setText(value);
}

TFcHistoryPlace TFcMRUComboBox::Place() const
{
    TFcHistoryPlace place;
    place.store = store_;
    place.path = path_;
    place.section = section_;
    place.id = id_;
    place.maxHistory = maxHistory_;
    return place;
}

QStringList TFcMRUComboBox::Items() const
{
    QStringList items;
    for (int i = 0; i < count(); ++i)
        items << itemText(i);
    return items;
}

void TFcMRUComboBox::SetItems(const QStringList& items)
{
    // An equal list returns early, so the current text and index stay as they are and no signal is
    // sent.
    if (items == Items())
        return;
    const QString text = currentText();
    // Signals are blocked while the list is cleared, refilled and left with no current index, so
    // listeners see none of these steps. The earlier blocked state is put back, and then ForceText
    // restores the text that was showing.
    const bool blocked = blockSignals(true);
    clear();
    addItems(items);
    setCurrentIndex(-1);
    blockSignals(blocked);
    ForceText(text);
}

void TFcMRUComboBox::LoadMRUData(bool reload)
{
    // The stored entries are merged into the items already listed. On false (a place that can't be
    // used) nothing changes and loaded_ stays false, so the next show tries again.
    QStringList items = Items();
    if (!LoadHistory(Place(), items, reload))
        return;
    SetItems(items);
    if (selectFirstItemOnLoad_ && count() > 0)
        setCurrentIndex(0);
    loaded_ = true;
}

void TFcMRUComboBox::SaveMRUData()
{
    // Saved from the key and focus handlers: a file that can't be written is
    // told once and the typing goes on; nothing may leave through Qt's loop.
    try {
        SaveHistory(Place(), Items());
    } catch (const std::exception& e) {
        // The store's file name, or the bare registry path when no store is set.
        const TFcHistoryPlace place = Place();
        ReportSettingsFileOnce(place.store ? place.store->FileName() : place.path,
                               QString::fromStdString(e.what()));
    }
}

void TFcMRUComboBox::UpdateMRUList()
{
    const QString text = currentText();
    QStringList items = Items();
    // An empty text changes neither the list nor the settings.
    if (!EnterIntoHistory(items, text))
        return;
    SetItems(items);
    // A drop-down list can't show free text, so the entry just moved to index 0 is selected. The
    // other styles keep the text as typed.
    if (Style() == csDropDownList)
        setCurrentIndex(0);
    else
        ForceText(text);
    SaveMRUData();
}

void TFcMRUComboBox::EnterKeyPressed()
{
    if (OnEnterKeyPressed)
        OnEnterKeyPressed(this);
}

void TFcMRUComboBox::EscapeKeyPressed()
{
    if (OnEscapeKeyPressed)
        OnEscapeKeyPressed(this);
}

bool TFcMRUComboBox::SpecialKey(QChar key)
{
    // Enter (13) records the text before the Enter handler runs, so OnEnterKeyPressed already sees
    // the updated history. Returning true consumes the key.
    if (key.unicode() == 13) {
        UpdateMRUList();
        EnterKeyPressed();
        if (TabOnEnter())
            focusNextChild();
        return true;
    }
    // Escape (27) is left to the base class while the list is dropped down. Any other key returns
    // false and passes on.
    if (key.unicode() == 27 && !DroppedDown()) {
        EscapeKeyPressed();
        return true;
    }
    return false;
}

void TFcMRUComboBox::showEvent(QShowEvent* event)
{
    TFcCustomComboBox::showEvent(event);
    // The history is read only once on show, after the owner's setters have run. Later reads come
    // through Loaded.
    if (!loaded_)
        LoadMRUData(false);
}

void TFcMRUComboBox::focusOutEvent(QFocusEvent* event)
{
    TFcCustomComboBox::focusOutEvent(event);
    // Focus going to a popup, to the open drop-down list or to the history menu doesn't count as
    // leaving. Only a real loss of focus records the text.
    if (event->reason() != Qt::PopupFocusReason && !DroppedDown() && !menu_->isVisible())
        UpdateMRUList();
}

void TFcMRUComboBox::PrepareMenu()
{
    // Focus is set first, so the edit commands act on this box's line edit.
    setFocus();
    QLineEdit* edit = lineEdit();
    const bool selected = edit && edit->hasSelectedText();
    const QMimeData* clip = QApplication::clipboard()->mimeData();
    const bool hasText = !currentText().isEmpty();
    actions_[mcUndo]->setEnabled(edit && edit->isUndoAvailable());
    actions_[mcCut]->setEnabled(selected);
    actions_[mcCopy]->setEnabled(selected);
    actions_[mcDelete]->setEnabled(selected);
    actions_[mcPaste]->setEnabled(clip && clip->hasText());
    actions_[mcSelectAll]->setEnabled(hasText);
    actions_[mcRemove]->setEnabled(hasText);
}

void TFcMRUComboBox::RemoveCurrent()
{
    // The entry that IndexOf finds for the current text is removed, and the history is saved only
    // when one was found. The text is cleared and Change is called either way.
    const int at = IndexOf(currentText());
    if (at >= 0) {
        removeItem(at);
        SaveMRUData();
    }
    ForceText(QString());
    setCurrentIndex(-1);
    Change();
}

void TFcMRUComboBox::contextMenuEvent(QContextMenuEvent* event)
{
    // The event is accepted so it does not also reach the parent widget.
    menu_->popup(event->globalPos());
    event->accept();
}

bool TFcMRUComboBox::eventFilter(QObject* watched, QEvent* event)
{
    // Only context-menu events of the line edit are taken. Returning true keeps the edit's own
    // menu from showing.
    if (watched == lineEdit() && event->type() == QEvent::ContextMenu) {
        menu_->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    return TFcCustomComboBox::eventFilter(watched, event);
}

}  // namespace tw::controls
