#pragma once
// The drop-down mechanism: controls placed on a TFcPopupPanel (which itself
// never shows) are moved onto a frameless popup window (TFcPopup) below the
// control they belong to, or above it when there is no room below, and moved
// back when it closes. Popup runs until the content accepts through Close
// (true) or the user dismisses it (false): Escape, a click outside (which is
// swallowed), switching to another application.
//
//   auto* panel = new TFcPopupPanel(edit);
//   auto* calendar = new TFcCalendar(panel);
//   calendar->SetIsPopup(true);
//   calendar->OnClick = [panel](TFcControl*) { panel->Close(); };
//   if (panel->Popup(edit))
//       takeDate(calendar->Date());

#include "controls/panels/fcpanel.h"

#include <QEventLoop>
#include <QPointer>

#include <functional>

namespace tw::controls {

class TFcPopup;

// The popups' common look: a raised popup border with a 2-pixel band, hidden.
class TFcCustomPopup : public TFcCustomPanel {
    Q_OBJECT
public:
    explicit TFcCustomPopup(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    TRect ClientAreaForChildren() const override;

protected:
    void Paint(TFcCanvas& canvas) override;
};

class TFcPopupPanel : public TFcCustomPopup {
    Q_OBJECT
public:
    explicit TFcPopupPanel(QWidget* parent = nullptr);
    ~TFcPopupPanel() override;

    // Shows the children under control; true when the content accepted.
    bool Popup(QWidget* control);
    // Accepts and closes the popup shown; nothing when none is.
    void Close();
    bool Active() const { return popup_ != nullptr; }
    TFcPopup* PopupWindow() const { return popup_; }
    QWidget* PopupControl() const { return control_; }

    // Horizontal placement against the control (right edges line up by default).
    TAlignment PopupAlignment() const { return popupAlignment_; }
    void SetPopupAlignment(TAlignment value) { popupAlignment_ = value; }

    std::function<void(TFcPopupPanel*)> OnPopup;
    std::function<void(TFcPopupPanel*)> OnClose;

protected:
    virtual void DoPopup();
    virtual void DoClose();

private:
    QPointer<TFcPopup> popup_;
    QPointer<QWidget> control_;
    TAlignment popupAlignment_ = taRightJustify;
};

class TFcPopup : public TFcCustomPopup {
    Q_OBJECT
public:
    explicit TFcPopup(TFcPopupPanel* panel);
    ~TFcPopup() override;

    // Moves the panel's children here, opens by control and waits; true only
    // when Close ended it.
    bool Popup(QWidget* control, TAlignment alignment);
    // Ends the wait with acceptance.
    void Close();
    // Ends the wait without acceptance (Escape, outside click, deactivation).
    void Cancel();
    QWidget* FocusControl() const { return focusControl_; }
    bool Shown() const { return loop_ != nullptr; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void End();
    void MoveChildren(QWidget* from, QWidget* to);

    QPointer<TFcPopupPanel> panel_;
    QPointer<QWidget> focusControl_;
    QEventLoop* loop_ = nullptr;
    bool cancelled_ = true;
};

}  // namespace tw::controls
