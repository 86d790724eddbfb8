#pragma once
// Placing popup windows and dialogs on the monitor's work area, and the
// dialog components' shared settings. The arithmetic is CenterInWorkArea
// (fcroutines.h); this is the part that asks the screens.

#include "controls/foundation/fccolor.h"
#include "controls/foundation/fcroutines.h"
#include "controls/foundation/fctypes.h"

#include <QFont>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

class QScreen;
class QWidget;

namespace tw::controls {

// A Qt rectangle as the library's (right and bottom outside) and back.
TRect ToTRect(const QRect& r);
QRect ToQRect(const TRect& r);

// The desktop less the panels the window system keeps for itself.
TRect GetDesktopClientRect();
// Work area of the monitor nearest the control's window.
TRect GetActiveWorkArea(const QWidget* control);
int GetActiveWorkAreaWidth(const QWidget* control);
int GetActiveWorkAreaHeight(const QWidget* control);
TRect GetMonitorWorkArea(const QScreen* monitor);
TRect GetMonitorBoundsRect(const QScreen* monitor);

// Where a window of size placed at at goes to stand whole on the work area
// of the monitor at that point (the primary one when none is there): a place
// kept on a larger screen, or a designed one on a small screen, would leave
// part of it, its buttons perhaps, off the screen.
QPoint OnWorkArea(QPoint at, QSize size);

// The place a window is kept at between its openings and between runs
// (the registry's Left/Top values): the top-left corner of its frame on the
// screen, as x() and y() of a framed, shown window read it. Every window that
// remembers its place reads it with KeptPlace and puts itself back with
// PlaceWindow. A hidden window's frame is not known to Qt (an X window
// manager takes it away on hiding), so x() and move() of a hidden window
// mean its client area: a place read from the frame and given back to the
// client area crept up by a title bar at each opening.
QPoint KeptPlace(QWidget& window);
// Puts window's frame at place for its next showing (now, when it shows),
// moved in as little as it takes to stand whole on the screen's work area
// (OnWorkArea): every top-level window placed from a kept place or beside
// another window goes through here;
// a frame not yet known is guessed from the last one seen and the window
// set right once the window manager has framed it.
void PlaceWindow(QWidget& window, QPoint place);

// Where control goes to be centred over window (a child widget: its bounds
// on the screen) and stay on that monitor's work area.
void CenterToWindow(const QWidget* control, const QWidget* window, int& left, int& top);
void CenterToForm(const QWidget* control, const QWidget* form, int& left, int& top);
// Over an MDI child (a sub-window), kept on the desktop's client area.
void CenterToMDIChild(const QWidget* control, const QWidget* mdiChild, int& left, int& top);

enum TPosition {
    poDesigned,
    poDefault,
    poDefaultPosOnly,
    poDefaultSizeOnly,
    poScreenCenter,
    poDesktopCenter,
    poMainFormCenter,
    poOwnerFormCenter
};
enum TFormBorderStyle { bsNoBorder, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };

// The shared settings of the library's dialog components.
class TFcDialogComponent : public QObject {
    Q_OBJECT
public:
    // owner: the form the dialog belongs to (its font is copied), or none.
    explicit TFcDialogComponent(QObject* owner = nullptr);

    bool CenterToParent() const { return centerToParent_; }
    void SetCenterToParent(bool value);
    int OriginLeft = 100;
    int OriginTop = 100;
    TPosition Position = poScreenCenter;

    TFormBorderStyle BorderStyle = bsSizeable;
    QString Caption;
    QString CaptionOK = QStringLiteral("OK");
    QString CaptionCancel = QStringLiteral("Cancel");
    QString CaptionHelp = QStringLiteral("&Help");
    QFont Font;
    TColor FrameColor = clBtnShadow;
    TFrameStyle FrameStyle = fsFlat;
    bool FrameVisible = false;
    TFramingPreference FramingPreference = fpXPThemes;
    int Height = 300;
    int HelpContext = 0;
    int Width = 350;

    void SetFont(const QFont& font) { Font = font; }
    // Places form as Position says.
    void CenterForm(QWidget* form) const;

private:
    bool centerToParent_ = false;
};

}  // namespace tw::controls
