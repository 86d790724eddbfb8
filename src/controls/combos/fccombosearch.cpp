/*
 * Type-ahead for the combo boxes, acting only through TFcComboSearchView. TFcComboCompletion keeps
 * search_ as the part the user typed; KeyDown and KeyChar return true when the box must drop the
 * key, and on a match FindListItem fills in the rest of an item's text and selects that tail.
 * TextSetFromCode completes text the program set, except after navigation (suppress_) or Return.
 * TFcComboListSearch grows its own search text with each printable key, and its timer clears it
 * after a pause. WheelStep is a free helper for the wheel.
 */
#include "controls/combos/fccombosearch.h"

#include <algorithm>

namespace tw::controls {

namespace {

// Control characters as KeyChar receives them; Ctrl+C goes on to the edit even in a read-only box,
// so copying still works.
constexpr QChar kCtrlC(3);
constexpr QChar kBackspace(8);
constexpr QChar kReturn(13);
constexpr QChar kCtrlV(22);
constexpr QChar kCtrlX(24);
constexpr QChar kEscape(27);

// Code 127 (Delete) and everything below 32 are excluded; non-ASCII letters count as printable.
bool IsPrintable(QChar key)
{
    return key.unicode() >= 32 && key.unicode() != 127;
}

}  // namespace

// The first match from the top wins: with items "Apple" and "apricot", "AP" gives 0. An empty text
// matches item 0 whenever there is one.
int TFcComboSearchView::FindClosest(const QString& text) const
{
    const int count = Count();
    for (int i = 0; i < count; ++i) {
        if (ItemText(i).startsWith(text, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

// ---------------------------------------------------------------------------
// The edit part

bool TFcComboCompletion::KeyDown(TFcComboKey key)
{
    // Navigation is dropped in a read-only box. Otherwise the box moves through the items, and
    // suppress_ makes the text change this causes skip TextSetFromCode's completion.
    switch (key) {
    case TFcComboKey::Up:
    case TFcComboKey::Down:
    case TFcComboKey::PageUp:
    case TFcComboKey::PageDown:
        if (ReadOnly)
            return true;
        suppress_ = true;
        search_.clear();
        return false;
    case TFcComboKey::F4:
    case TFcComboKey::AltDown:
        return ReadOnly;
    default:
        break;
    }
    // Only editing keys remain, and they matter only with completion on.
    if (ReadOnly || !AutoComplete)
        return false;

    switch (key) {
    case TFcComboKey::Insert:
        return !AllowEdit;
    case TFcComboKey::ShiftInsert:
        if (!AllowEdit)
            return true;
        view_.NativePaste();
        AfterPasteOrCut();
        return true;
    // Delete is done here, so the result shows without a completion. A box that only takes items
    // allows it only when the whole text is selected. For "abc" with the caret at 1 and no
    // selection, the text becomes "ac" and the caret stays at 1.
    case TFcComboKey::Delete: {
        QString text = view_.Text();
        const int caret = view_.SelStart();
        const int length = view_.SelLength();
        if (!AllowEdit && text.size() > length)
            return true;
        if (length == 0 && caret >= text.size())
            return true;
        text.remove(caret, std::max(length, 1));
        search_ = text;
        ShowTyped(text, caret);
        return true;
    }
    case TFcComboKey::Home:
    case TFcComboKey::End:
    case TFcComboKey::Left:
    case TFcComboKey::Right:
        // After a caret move the whole text counts as typed, so the next key extends what is
        // shown.
        search_ = view_.Text();
        return false;
    default:
        return false;
    }
}

bool TFcComboCompletion::KeyChar(QChar key)
{
    if (ReadOnly)
        return key != kCtrlC;
    if (!AutoComplete)
        return false;

    // With the list closed, Escape clears the selection and text and the key is dropped. With the
    // list open, the key goes on so the list can close. Both cases fire Click and Change.
    if (key == kEscape) {
        const bool dropped = view_.DroppedDown();
        if (!dropped)
            view_.SetItemIndex(-1);
        search_.clear();
        view_.Click();
        view_.Change();
        view_.KeyPress(key);
        return !dropped;
    }
    if (key == kBackspace)
        return Backspace();
    if (key == kReturn) {
        // Return goes to the edit; the flag makes TextSetFromCode keep search_ instead of taking
        // the new text.
        returnPressed_ = true;
        return false;
    }
    if (key == kCtrlV || key == kCtrlX) {
        if (!AllowEdit)
            return true;
        if (key == kCtrlV)
            view_.NativePaste();
        else
            view_.NativeCut();
        AfterPasteOrCut();
        return true;
    }
    if (IsPrintable(key))
        return Printable(key);
    return false;
}

bool TFcComboCompletion::Backspace()
{
    QString text = view_.Text();
    int caret = view_.SelStart();
    const int length = view_.SelLength();

    if (search_.isEmpty()) {
        // Beeps even when the ordinary Backspace below then goes ahead.
        InvalidKey();
        if (!AllowEdit)
            return true;
        // Nothing typed yet: an ordinary Backspace.
        if (length > 0) {
            text.remove(caret, length);
        } else if (caret > 0) {
            text.remove(--caret, 1);
        } else {
            return true;
        }
        ShowTyped(text, caret);
        return true;
    }

    if (AllowEdit && length > 0 && caret >= search_.size()) {
        // The selection is the offered completion: it goes, the typed part stays.
        text.remove(caret, length);
        ShowTyped(text, caret);
        return true;
    }

    // The caret is inside the typed part, so both texts lose the same characters. For search
    // "abc", text "abcdef", caret 1 and length 3: end is 3, the search becomes "a" and the text
    // "aef".
    if (AllowEdit && caret <= search_.size()) {
        if (length > 0) {
            const int end = std::min<int>(caret + length, search_.size());
            search_.remove(caret, end - caret);
            text.remove(caret, length);
            view_.ClearListSelection();
        } else if (caret > 0) {
            --caret;
            search_.remove(caret, 1);
            text.remove(caret, 1);
        } else {
            return true;
        }
    } else {
        // A box that only takes items, or a caret past the typed part: the last typed character
        // goes and the text shrinks to the search.
        search_.chop(1);
        text = search_;
        caret = search_.size();
    }

    if (search_.isEmpty()) {
        view_.ClearListSelection();
        // Only an editable box without KeepSearchCase keeps what is left of the text.
        view_.SetText(KeepSearchCase || !AllowEdit ? QString() : text);
        view_.SetSelection(0, 0);
        search_.clear();
        view_.Click();
        view_.Change();
        view_.KeyPress(kBackspace);
        return true;
    }
    // What is left of the search is completed again when an item begins with it.
    if (FindListItem(search_))
        return true;
    ShowTyped(text, caret);
    return true;
}

bool TFcComboCompletion::Printable(QChar typed)
{
    const QChar key = view_.KeyPress(typed);
    if (key.isNull())
        return true;
    const QString text = view_.Text();
    const int caret = view_.SelStart();
    const int length = view_.SelLength();
    // With the text at MaxLength, a key that replaces no selection is refused.
    if (MaxLength > 0 && text.size() >= MaxLength && length == 0) {
        view_.Beep();
        return true;
    }

    // The key replaces the part of the selection inside the search. For search "ab", caret 1,
    // length 2 and key 'x': the range 1..2 goes and the search becomes "ax".
    const QString before = search_;
    const int from = std::min<int>(caret, search_.size());
    const int to = std::min<int>(caret + length, search_.size());
    search_.remove(from, to - from);
    search_.insert(std::min<int>(caret, search_.size()), key);
    if (FindListItem(search_))
        return true;

    if (!AllowEdit) {
        InvalidKey();
        search_ = before;
        return true;
    }
    // No item begins so: what was typed stays, without a completion.
    QString typedText = text;
    typedText.remove(caret, length);
    typedText.insert(caret, key);
    search_ = typedText;
    view_.ClearListSelection();
    view_.SetText(typedText);
    view_.SetSelection(caret + 1, 0);
    view_.Change();
    return true;
}

void TFcComboCompletion::AfterPasteOrCut()
{
    search_ = view_.Text();
    if (!FindListItem(search_))
        view_.Change();
}

bool TFcComboCompletion::FindListItem(const QString& text)
{
    if (text.isEmpty())
        return false;
    const int index = view_.FindClosest(text);
    if (index < 0)
        return false;
    const QString item = view_.ItemText(index);
    // KeepSearchCase keeps the typed letters as typed and appends the item's tail without
    // selecting the item. For "ap" and "Apple", the text becomes "apple" with "ple" selected
    // (start 2, length 3).
    if (KeepSearchCase)
        view_.SetText(text + item.mid(text.size()));
    else
        view_.SetItemIndex(index);
    view_.Click();
    view_.Change();
    view_.SetSelection(text.size(), item.size() - text.size());
    view_.Match();
    return true;
}

void TFcComboCompletion::TextSetFromCode()
{
    if (!AutoComplete || view_.DroppedDown())
        return;
    if (suppress_) {
        suppress_ = false;
        return;
    }
    if (returnPressed_)
        returnPressed_ = false;
    else
        search_ = view_.Text();
    if (search_.isEmpty())
        return;
    const int current = view_.ItemIndex();
    // If the current item already shows, it is kept, so of two equal texts the chosen one stays
    // rather than the first.
    const int index = current >= 0 && view_.ItemText(current) == view_.Text() ? current
                                                                                 : view_.FindClosest(search_);
    if (index < 0)
        return;
    const QString item = view_.ItemText(index);
    if (index != current || view_.Text() != item)
        view_.SetItemIndex(index);
    view_.SetSelection(search_.size(), item.size() - search_.size());
}

// The typed text without a list item to complete it, the caret after it.
void TFcComboCompletion::ShowTyped(const QString& text, int caret)
{
    view_.ClearListSelection();
    view_.SetText(text);
    view_.SetSelection(caret, 0);
    view_.Change();
}

void TFcComboCompletion::InvalidKey()
{
    if (BeepOnInvalidKey)
        view_.Beep();
}

// ---------------------------------------------------------------------------
// The list-only styles

TFcComboListSearch::TFcComboListSearch(TFcComboSearchView& view, std::unique_ptr<TFcSearchTimer> timer)
    : view_(view), timer_(std::move(timer))
{
    // A timeout during KeyChar's own handling is ignored; otherwise the next key starts a new
    // search.
    timer_->Expired = [this] {
        if (typing_)
            return;
        timer_->Stop();
        search_.clear();
    };
}

bool TFcComboListSearch::KeyChar(QChar key)
{
    if (ReadOnly)
        return true;
    if (key == kBackspace) {
        // When Backspace empties the search, the list goes back to the first item.
        if (search_.isEmpty()) {
            InvalidKey();
            return true;
        }
        search_.chop(1);
        if (search_.isEmpty()) {
            if (view_.Count() > 0)
                view_.SetItemIndex(0);
            view_.Click();
            view_.Change();
            view_.KeyPress(key);
        } else {
            UpdateIndex(search_, key);
        }
        return true;
    }
    if (key == kEscape) {
        search_.clear();
        // When this Escape closed the list, the selection stays. Returning false lets the box
        // handle Escape as well.
        if (escapeClosedList_) {
            escapeClosedList_ = false;
        } else if (view_.Count() > 0) {
            view_.SetItemIndex(0);
            view_.Click();
            view_.Change();
        }
        return false;
    }
    if (!IsPrintable(key))
        return false;
    typing_ = true;
    // An unmatched key leaves search_ unchanged, but the timer still restarts.
    UpdateIndex(search_ + key, key);
    timer_->Start(kTimeoutMs);
    typing_ = false;
    return true;
}

void TFcComboListSearch::UpdateIndex(const QString& text, QChar key)
{
    const int index = view_.FindClosest(text);
    if (index < 0) {
        InvalidKey();
        return;
    }
    view_.SetItemIndex(index);
    search_ = text;
    view_.Click();
    view_.Change();
    view_.KeyPress(key);
}

void TFcComboListSearch::InvalidKey()
{
    if (BeepOnInvalidKey)
        view_.Beep();
}

// With count 5: current 4 going down stays 4, and current -1 goes to 0 in either direction.
int WheelStep(int current, int count, bool down)
{
    if (count <= 0)
        return -1;
    if (down)
        return current < count - 1 ? current + 1 : current;
    return current > 0 ? current - 1 : 0;
}

}  // namespace tw::controls
