/*
 * Runs the type-ahead search without any widget. KeyChar interprets each typed character, and
 * MatchStep looks up and selects the item through the view and keeps the text that matched. A
 * single-shot timer then forgets that text once typing pauses. MakeSearchTimer supplies the
 * QTimer-backed timer, while tests supply their own and fire it themselves.
 */
#include "controls/lists/fctypeahead.h"

#include <QTimer>

namespace tw::controls {

namespace {

class QtSearchTimer : public TFcSearchTimer {
public:
    QtSearchTimer()
    {
        timer_.setSingleShot(true);
        // Expired is read only when the timer fires, so the hook that TFcTypeAhead installs after
        // construction is the one called.
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (Expired)
                Expired();
        });
    }
    void Start(int ms) override { timer_.start(ms); }
    void Stop() override { timer_.stop(); }

private:
    QTimer timer_;
};

}  // namespace

std::unique_ptr<TFcSearchTimer> MakeSearchTimer()
{
    return std::make_unique<QtSearchTimer>();
}

TFcTypeAhead::TFcTypeAhead(TFcTypeAheadView& view, std::unique_ptr<TFcSearchTimer> timer)
    : view_(view),
      timer_(std::move(timer))
{
    timer_->Expired = [this] { TimerExpired(); };
}

void TFcTypeAhead::Clear()
{
    text_.clear();
    lastFound_ = -1;
}

void TFcTypeAhead::TimerExpired()
{
    // A time-out that arrives while a character is being handled must not wipe the text that
    // character is extending.
    if (searching_)
        return;
    timer_->Stop();
    Clear();
}

void TFcTypeAhead::KeyChar(QChar key)
{
    const ushort code = key.unicode();
    QString text = text_;
    // Backspace on an empty text beeps, then searches with the empty text from the first item.
    if (code == 8) {
        if (text.isEmpty()) {
            if (BeepOnInvalidKey)
                view_.Beep();
            MatchStep(text, key, false);
            return;
        }
        text.chop(1);
        // Erasing the last character selects item 0 and forgets the search, and it fires no Match.
        if (text.isEmpty()) {
            view_.SetItemIndex(0);
            Clear();
            view_.KeyPress(key);
            return;
        }
        // A shorter text may match before the last match, so the search starts again from 0.
        MatchStep(text, key, false);
    } else if (code == 13) {
        if (TabOnEnter)
            view_.TabForward();
        else
            view_.KeyPress(key);
    } else if (code == 27) {
        view_.SetItemIndex(-1);
    } else if (code >= 32) {
        // In multi-select without extended select, Space is left for toggling and never enters the
        // search.
        if (code == 32 && view_.MultiSelect() && !view_.ExtendedSelect())
            return;
        searching_ = true;
        text += key;
        MatchStep(text, key, true);
        timer_->Stop();
        // The timer is restarted, so the 1500 ms run from this character, even when it matched
        // nothing.
        timer_->Start(kTimeoutMs);
        searching_ = false;
    }
}

void TFcTypeAhead::MatchStep(const QString& text, QChar key, bool extends)
{
    const int previous = view_.ItemIndex();
    // Say "h" first matched item 5: no earlier item begins with "h", so "ha" can safely search
    // from 5.
    const int from = extends && lastFound_ > 0 && !text_.isEmpty() ? lastFound_ : 0;
    const int found = view_.FindClosest(text, from);
    // When nothing matches, text_ and the selection stay as they were, so the failed character is
    // not kept.
    if (found < 0) {
        if (BeepOnInvalidKey)
            view_.Beep();
        return;
    }
    if (view_.MultiSelect()) {
        // If no item was current, previous is -1, which per the view's contract unselects every
        // item.
        view_.SetSelected(previous, false);
        view_.SetSelected(found, true);
        view_.SetCaretIndex(found);
    } else {
        view_.SetItemIndex(found);
    }
    text_ = text;
    lastFound_ = found;
    view_.KeyPress(key);
    view_.Match();
}

}  // namespace tw::controls
