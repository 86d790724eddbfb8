#pragma once
// The list boxes' type-ahead search, apart from any window. Typed characters
// build a search text; the first item whose text begins with it (in any
// letter case) becomes the selection. The text is forgotten 1500 ms after the
// last character, on a navigation key, Escape or a left press.
//
// The list box answers through TFcTypeAheadView; the time-out runs on a
// TFcSearchTimer, which tests replace with one they fire themselves.

#include <QString>

#include <functional>
#include <memory>

namespace tw::controls {

class TFcTypeAheadView {
public:
    virtual ~TFcTypeAheadView() = default;
    virtual int ItemIndex() const = 0;
    virtual void SetItemIndex(int index) = 0;
    virtual bool MultiSelect() const = 0;
    virtual bool ExtendedSelect() const = 0;
    // index -1: every item.
    virtual void SetSelected(int index, bool selected) = 0;
    virtual void SetCaretIndex(int index) = 0;
    // The first item at or after from whose text begins with text, in any
    // letter case; -1 when none does.
    virtual int FindClosest(const QString& text, int from) const = 0;
    virtual void Beep() = 0;
    // The key press notice (OnKeyPress) for a character the search took.
    virtual void KeyPress(QChar key) = 0;
    // OnMatch, after the search selected an item.
    virtual void Match() = 0;
    // Enter with TabOnEnter: the focus moves on as with Tab.
    virtual void TabForward() = 0;
};

class TFcSearchTimer {
public:
    virtual ~TFcSearchTimer() = default;
    // (Re)starts the count-down; Expired runs at its end.
    virtual void Start(int ms) = 0;
    virtual void Stop() = 0;
    std::function<void()> Expired;
};

// The timer a running program uses (a QTimer).
std::unique_ptr<TFcSearchTimer> MakeSearchTimer();

class TFcTypeAhead {
public:
    static constexpr int kTimeoutMs = 1500;

    TFcTypeAhead(TFcTypeAheadView& view, std::unique_ptr<TFcSearchTimer> timer = MakeSearchTimer());

    // A character typed into the list (Backspace 8, Enter 13, Escape 27 and
    // the printable characters; other control characters are ignored).
    void KeyChar(QChar key);
    // Navigation keys, Escape and left presses.
    void Clear();
    // The items changed: a remembered match may have moved.
    void ItemsChanged() { lastFound_ = -1; }

    const QString& SearchText() const { return text_; }
    bool BeepOnInvalidKey = true;
    bool TabOnEnter = false;
    TFcSearchTimer& Timer() { return *timer_; }

private:
    void MatchStep(const QString& text, QChar key, bool extends);
    void TimerExpired();

    TFcTypeAheadView& view_;
    std::unique_ptr<TFcSearchTimer> timer_;
    QString text_;
    bool searching_ = false;
    // Where the current search text matched: a longer text cannot match
    // before it, so the next search starts there.
    int lastFound_ = -1;
};

}  // namespace tw::controls
