#pragma once
// When a slow second click opens the edit list box's in-place editor. A left
// press on the item that was already selected arms the edit (a second such
// press disarms it again, so repeated slow clicks open the editor on every
// other click); the release starts a 400 ms timer; when it runs out and the
// selection is still the pressed item, the editor opens. A double click never
// opens it, and the press that gives the list box the focus changes nothing.

namespace tw::controls {

class TFcEditArming {
public:
    static constexpr int kDelayMs = 400;

    // The list box received the focus.
    void FocusIn() { focusByClick_ = true; }
    // A left press, with the selection as it was before the press.
    void LeftPress(int itemIndex)
    {
        if (!focusByClick_)
            armed_ = itemIndex == previousIndex_ ? !armed_ : true;
        focusByClick_ = false;
        previousIndex_ = itemIndex;
    }
    void DoubleClick()
    {
        armed_ = false;
        doubleClick_ = true;
    }
    // A left release; true when the timer should start.
    bool Release(bool overItem)
    {
        if (doubleClick_) {
            doubleClick_ = false;
            return false;
        }
        return overItem;
    }
    // F2 arms at once.
    void Arm() { armed_ = true; }
    // The timer ran out: true when the editor opens.
    bool TimerExpired(bool allowEdit, int itemIndex) const
    {
        return allowEdit && itemIndex == previousIndex_ && armed_ && itemIndex != -1;
    }

    bool Armed() const { return armed_; }
    int PreviousIndex() const { return previousIndex_; }

private:
    bool focusByClick_ = false;
    bool armed_ = false;
    bool doubleClick_ = false;
    int previousIndex_ = -1;
};

}  // namespace tw::controls
