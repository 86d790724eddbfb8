#pragma once
// TFcButton: the push button of the library, in three looks (classic frame,
// flat hot-track, visual style), with the default and cancel keys, a modal
// result for its dialog and latching groups.
//
//   auto* ok = new TFcButton(dialog);
//   ok->SetCaption("OK");
//   ok->SetDefault(true);            // answers Enter (TFcFormKeys on the dialog)
//   ok->SetModalResult(mrOk);        // ends the dialog with accept()
//
// Grouped buttons (same non-zero GroupIndex, same parent) latch: a click
// toggles Down, one down button releases the other; only with AllowAllUp
// can the down one come up. Setting Down from code raises no click.
//
// The default mark follows the focus: a push button that takes the focus
// answers Enter, and when the focus goes to another kind of control the
// buttons whose Default is set answer it again.

#include "controls/buttons/fcbuttonkinds.h"
#include "controls/buttons/fccustombutton.h"

namespace tw::controls {

class TFcButton : public TFcCustomButton {
    Q_OBJECT
    // For .ui files (set with stdset="0").
    Q_PROPERTY(bool default READ Default WRITE SetDefault)
    Q_PROPERTY(bool cancel READ Cancel WRITE SetCancel)
    Q_PROPERTY(int modalResult READ ModalResult WRITE SetModalResult)
    Q_PROPERTY(int groupIndex READ GroupIndex WRITE SetGroupIndex)
    Q_PROPERTY(bool allowAllUp READ AllowAllUp WRITE SetAllowAllUp)
    Q_PROPERTY(bool down READ Down WRITE SetDown)
    Q_PROPERTY(bool hotTrack READ HotTrack WRITE SetHotTrack)
public:
    explicit TFcButton(QWidget* parent = nullptr);

    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment value);
    bool Default() const { return default_; }
    void SetDefault(bool value);
    bool Cancel() const { return cancel_; }
    void SetCancel(bool value) { cancel_ = value; }
    int ModalResult() const { return modalResult_; }
    void SetModalResult(int value) { modalResult_ = value; }
    bool AllowAllUp() const { return allowAllUp_; }
    void SetAllowAllUp(bool value);
    bool Down() const { return down_; }
    void SetDown(bool value);
    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int value);
    bool ShowDownPattern() const { return showDownPattern_; }
    void SetShowDownPattern(bool value);
    bool ShowFocusRect() const { return showFocusRect_; }
    void SetShowFocusRect(bool value);
    void SetHotTrack(bool value) override;

    // The button acts as its window's default button now.
    bool Active() const { return active_; }
    TButtonState State() const { return state_; }
    // A click raised by Enter or Escape is running.
    bool KeyClick() const { return keyClick_; }
    // A click raised by the mouse or Space is running.
    bool ClickInProgress() const { return clickInProgress_; }

    // Gives the window the modal result, runs OnClick (or the action) and
    // clicked(), then ends a dialog when a result is still pending.
    void Click() override;

    bool DialogKey(int key, Qt::KeyboardModifiers modifiers) override;
    bool DialogChar(QChar character, Qt::KeyboardModifiers modifiers) override;
    void FocusChanged(QWidget* focused) override;
    void GroupNotice(int group, TFcControl* sender) override;

    // In a layout: the classic 75 by 25, or wider and taller for the caption.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The height the caption's lines lack in the caption rectangle at the
    // present size, wrapped at word breaks as the face draws them; 0 when
    // they fit.
    int CaptionLinesShortfall() const;

    // The pressed look: latched down, or the pressed mark.
    bool PressedLook() const { return (groupIndex_ != 0 && down_) || Pressed(); }

protected:
    // Room the face needs besides the caption (the bitmap button's image).
    virtual QSize ExtraFaceSize() const { return {0, 0}; }
    void Paint(TFcCanvas& canvas) override;
    void EraseBackground(TFcCanvas& canvas) override;
    void UpdateDisplay() override { update(); }
    void TextChanged() override;
    void FontChanged() override;
    void ChangeState() override;
    virtual TRect GetCaptionRect() const;
    virtual void DrawButtonFace(TFcCanvas& canvas);
    // A button placed by hand (no layout of its parent holds it) grows down
    // to its caption's lines, so a caption that wraps is never cut at the
    // bottom; a caption that fits keeps the size it was given.
    void GrowToCaptionLines();
    void resizeEvent(QResizeEvent* event) override;
    // Fills the 8 by 8 down pattern of a latched button into the brush.
    void CreateBrushPattern(TFcBrush& brush) const;

    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    // Tells screen readers that Down changed.
    void NotifyChecked();
    // The colour the face is painted in: the button's own while it can be
    // pressed, the plain face while it is turned off, in every look, so that
    // "the red button" is the one to press and the etched caption reads.
    TColor ShownFace() const;
    void PaintStyled(TFcCanvas& canvas, const TRect& r, bool focusedOrDefault);
    TRect PaintHotTrack(TFcCanvas& canvas, TRect r, bool focusedOrDefault);
    TRect PaintClassic(TFcCanvas& canvas, TRect r, bool focusedOrDefault);

    TAlignment alignment_ = taCenter;
    bool clickInProgress_ = false;
    bool default_ = false;
    bool cancel_ = false;
    bool active_ = false;
    int modalResult_ = 0;
    bool spacePressed_ = false;
    bool allowAllUp_ = false;
    bool down_ = false;
    int groupIndex_ = 0;
    bool showDownPattern_ = true;
    bool showFocusRect_ = true;
    TButtonState state_ = bsUp;
    bool keyClick_ = false;
};

}  // namespace tw::controls
