#pragma once
// What the speed buttons and the tool buttons share: latching in groups (each
// family groups only with itself) — whether Down may change, what a sibling's
// group notice does, and the checkerboard face of a latched button — and where
// a drop-down menu opens.
#include "controls/base/fccontrol.h"
#include "controls/foundation/fccanvas.h"

#include <QAction>
#include <QMenu>
#include <QScreen>

namespace tw::controls {
// Down only with a group; the last down button of a group stays down
// unless all may be up. Adjusts value and tells whether Down changes.
inline bool LatchChangeAllowed(int groupIndex, bool allowAllUp, bool down, bool& value)
{
    if (groupIndex == 0)
        value = false;
    if (value == down)
        return false;
    return !(down && !value && !allowAllUp);
}
// A sibling of the same group went down: this one is released (true when it
// was down) and takes the sibling's AllowAllUp.
template <typename Button>
bool ReleaseForSibling(const Button* other, int group, int groupIndex, bool& down, bool& allowAllUp)
{
    if (!other || group != groupIndex || groupIndex == 0)
        return false;
    allowAllUp = other->AllowAllUp();
    if (other->Down() && down) {
        down = false;
        return true;
    }
    return false;
}
// The control base of a button that latches with the buttons of its own kind
// (Button) on its parent: Down, GroupIndex and AllowAllUp, the release on a
// sibling's group notice, and Down following a checkable action. Derive from
// it in place of TFcControl; LatchMoved lets the button follow its own Down.
template <class Button>
class TFcLatching : public TFcControl {
public:
    explicit TFcLatching(QWidget* parent) : TFcControl(parent) {}

    bool Down() const { return down_; }
    void SetDown(bool value)
    {
        if (!LatchChangeAllowed(groupIndex_, allowAllUp_, down_, value))
            return;
        down_ = value;
        LatchMoved();
        if (value)
            BroadcastGroupNotice(Self(), groupIndex_);
        Self()->repaint();
    }
    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int value) { SetGroupSetting(groupIndex_, value); }
    bool AllowAllUp() const { return allowAllUp_; }
    void SetAllowAllUp(bool value) { SetGroupSetting(allowAllUp_, value); }
    // A sibling of the same kind went down in this one's group.
    void GroupNotice(int group, TFcControl* sender) override
    {
        if (!ReleaseForSibling(qobject_cast<Button*>(sender), group, groupIndex_, down_, allowAllUp_))
            return;
        LatchMoved();
        Self()->repaint();
    }

protected:
    virtual void LatchMoved() {}
    // Where the button's drop-down menu opens: under its left edge, or under
    // its right edge when the menu would run off the screen there.
    QPoint MenuDropPoint(const QMenu& menu) const
    {
        QPoint at = mapToGlobal(QPoint(0, height()));
        const QSize size = menu.sizeHint();
        if (QScreen* s = screen(); s && at.x() + size.width() > s->availableGeometry().right())
            at.setX(mapToGlobal(QPoint(width(), 0)).x() - size.width());
        return at;
    }
    // A checkable action's checked state becomes Down.
    void ActionChange(QAction* action) override
    {
        TFcControl::ActionChange(action);
        if (action && action->isCheckable())
            SetDown(action->isChecked());
    }

    bool down_ = false;
    int groupIndex_ = 0;
    bool allowAllUp_ = false;

private:
    Button* Self() { return static_cast<Button*>(this); }
    template <typename T>
    void SetGroupSetting(T& member, T value)
    {
        if (member == value)
            return;
        member = value;
        BroadcastGroupNotice(Self(), groupIndex_);
    }
};

// Button face and highlight, alternate pixels.
inline TFcBrush LatchedPatternBrush()
{
    TFcBrush pattern;
    pattern.Style = TBrushStyle::Pattern;
    pattern.Color = clBtnHighlight;
    pattern.PatternBackground = clBtnFace;
    for (int i = 0; i < 8; ++i)
        pattern.Pattern[i] = (i % 2) ? 0xAA : 0x55;
    return pattern;
}
}  // namespace tw::controls
