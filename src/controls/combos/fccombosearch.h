#pragma once
// The combo boxes' type-ahead, apart from any window.
//
// TFcComboCompletion runs in the edit part of an editable combo box: the
// search text is what the user has typed so far; each printable key goes in
// at the caret and the first item that begins with the search text (in any
// letter case) completes the text, the caret after the typed part and the
// rest selected. Without a match an editable box keeps what was typed, a
// box that only takes items beeps and drops the key.
//
// TFcComboListSearch runs in the list-only styles: typed characters build a
// search text that selects the first item beginning with it; 1500 ms without
// a key start a new search.
//
// Both talk to the combo box through TFcComboSearchView.

#include "controls/lists/fctypeahead.h"

#include <QString>

#include <memory>

namespace tw::controls {

class TFcComboSearchView {
public:
    virtual ~TFcComboSearchView() = default;

    virtual int Count() const = 0;
    virtual QString ItemText(int index) const = 0;
    // The first item from the top whose text begins with text, in any letter
    // case; -1 when none does.
    virtual int FindClosest(const QString& text) const;
    virtual int ItemIndex() const = 0;
    // Selects an item (-1: none). In the edit part the text becomes the
    // item's (empty for -1).
    virtual void SetItemIndex(int index) = 0;
    // Clears the list's selection and leaves the text alone.
    virtual void ClearListSelection() = 0;

    // The edit part: its text, caret and selection (start and length).
    virtual QString Text() const = 0;
    virtual void SetText(const QString& text) = 0;
    virtual int SelStart() const = 0;
    virtual int SelLength() const = 0;
    // Puts the caret at start with length characters after it selected.
    virtual void SetSelection(int start, int length) = 0;
    // Ctrl+V, Ctrl+X and Shift+Insert as the edit does them.
    virtual void NativePaste() = 0;
    virtual void NativeCut() = 0;

    virtual bool DroppedDown() const = 0;
    virtual void Beep() = 0;
    virtual void Click() = 0;
    virtual void Change() = 0;
    // OnKeyPress; returns the key the handler leaves (a null QChar drops it).
    virtual QChar KeyPress(QChar key) = 0;
    virtual void Match() = 0;
};

// The keys the edit part's search looks at before the edit does.
enum class TFcComboKey { Other, Insert, ShiftInsert, Delete, Up, Down, PageUp, PageDown, Home, End, Left, Right, F4, AltDown };

class TFcComboCompletion {
public:
    explicit TFcComboCompletion(TFcComboSearchView& view) : view_(view) {}

    bool AutoComplete = true;
    bool AllowEdit = true;
    bool KeepSearchCase = false;
    bool ReadOnly = false;
    bool BeepOnInvalidKey = true;
    // 0: no limit.
    int MaxLength = 0;

    // A key going down; true when the combo box must drop it.
    bool KeyDown(TFcComboKey key);
    // A typed character (control characters included: Backspace 8, Return 13,
    // Escape 27, Ctrl+C 3, Ctrl+V 22, Ctrl+X 24). The search does what the
    // edit would; true when it handled or dropped the key, false when the
    // edit is to handle it as usual.
    bool KeyChar(QChar key);
    // The user clicked into the edit part.
    void MousePressed() { search_ = view_.Text(); }
    // Text set by the program: completes by prefix without searching.
    void TextSetFromCode();
    // The list took an item: the next text change is the list's.
    void Suppress() { suppress_ = true; }
    void Clear() { search_.clear(); }
    const QString& SearchText() const { return search_; }

    // The first item beginning with text completes it; false when none does.
    bool FindListItem(const QString& text);

private:
    void ShowTyped(const QString& text, int caret);
    void InvalidKey();
    bool Backspace();
    bool Printable(QChar key);
    void AfterPasteOrCut();

    TFcComboSearchView& view_;
    QString search_;
    bool suppress_ = false;
    bool returnPressed_ = false;
};

class TFcComboListSearch {
public:
    static constexpr int kTimeoutMs = 1500;

    explicit TFcComboListSearch(TFcComboSearchView& view,
                                std::unique_ptr<TFcSearchTimer> timer = MakeSearchTimer());

    bool BeepOnInvalidKey = true;
    bool ReadOnly = false;

    // Escape went down; droppedDown says whether the list was open.
    void EscapeDown(bool droppedDown) { escapeClosedList_ = droppedDown; }
    // A typed character; true when the search took it.
    bool KeyChar(QChar key);
    // Navigation keys, Escape and focus loss.
    void Clear() { search_.clear(); }
    const QString& SearchText() const { return search_; }
    TFcSearchTimer& Timer() { return *timer_; }

private:
    void UpdateIndex(const QString& text, QChar key);
    void InvalidKey();

    TFcComboSearchView& view_;
    std::unique_ptr<TFcSearchTimer> timer_;
    QString search_;
    bool typing_ = false;
    bool escapeClosedList_ = false;
};

// The item the wheel goes to from current: the next one (down) or the
// previous one, staying at the ends; -1 when the list is empty.
int WheelStep(int current, int count, bool down);

}  // namespace tw::controls
