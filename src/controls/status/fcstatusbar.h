#pragma once
// TFcStatusBar: the one status bar of the program's windows. A framed panel
// along the bottom of its window whose cells are TFcStatusPane children; the
// code of the windows writes to them by number (SetPanelText) or holds the
// panes themselves. A size grip in the bottom-right corner resizes the window
// (only a resizable top-level window that is not maximised), a simple mode
// shows one text instead of the panes, and the panes can follow the bar's
// width in proportion.
//
//   auto* bar = new TFcStatusBar(window);
//   bar->AddPane(120);                 // panel 0, 120 pixels
//   bar->AddPane(0);                   // panel 1 takes the rest
//   bar->SetPanelText(0, "Backing up");   // on screen before this returns

#include "controls/panels/fcpanel.h"
#include "controls/status/fcstatuspane.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>

#include <functional>

class QWindow;

namespace tw::controls {

class TFcStatusBar : public TFcCustomPanel {
    Q_OBJECT
    // For .ui files (set with stdset="0").
    Q_PROPERTY(bool showSizeGrip READ ShowSizeGrip WRITE SetShowSizeGrip)
public:
    explicit TFcStatusBar(QWidget* parent = nullptr);

    bool AutoStyle() const { return autoStyle_; }
    void SetAutoStyle(bool value) { autoStyle_ = value; }
    bool ShowSizeGrip() const { return showSizeGrip_; }
    virtual void SetShowSizeGrip(bool value);
    bool SimpleStatus() const { return simpleStatus_; }
    virtual void SetSimpleStatus(bool value);
    QString SimpleCaption() const { return simpleCaption_; }
    virtual void SetSimpleCaption(const QString& value);
    TFrameStyle SimpleFrameStyle() const { return simpleFrameStyle_; }
    virtual void SetSimpleFrameStyle(TFrameStyle value);
    bool AutoScalePanes() const { return autoScalePanes_; }
    void SetAutoScalePanes(bool value) { autoScalePanes_ = value; }

    // Hand-set frames turn AutoStyle off, so that loading keeps them.
    void SetBorderInner(TFrameStyle value) override;
    void SetBorderOuter(TFrameStyle value) override;
    void SetBorderSides(TSides value) override;
    // No frames, all sides, 19 pixels high, no band.
    virtual void AdjustStyle();
    void Loaded() override;

    // A new pane of the width at the right end; the last pane added takes
    // what is left of the bar (a width of 0 asks for nothing more).
    TFcStatusPane* AddPane(int width);
    // The same for a pane made elsewhere (a glyph pane, say); the bar takes it.
    TFcCustomStatusPane* AddPane(TFcCustomStatusPane* pane, int width);
    // The panes in the order they were added (every status pane child).
    QList<TFcCustomStatusPane*> Panes() const;
    int PanelCount() const;
    TFcCustomStatusPane* Pane(int index) const;
    // Panel i's text; empty for a panel the bar does not have.
    QString PanelText(int index) const;
    // Sets and shows panel i's text at once; a panel the bar does not have
    // is ignored. A text changed in answer to the user (AnsweringUser) is
    // the bar's notice too, and so is the bar's window's caption changed so
    // ("Enter new customer info"): a reader speaks no caption change.
    void SetPanelText(int index, const QString& text);
    // Whether panel 0's text is a refusal whose refused text the window
    // still shows for the user to mend (HoldRefusals in controls/data sets
    // it). While so, panel 0 keeps it against every later text but another
    // refusal ("Not saved: ..." or one that holds the same way): a refresh
    // wrote over the reason before the user had read it. Unset, every text
    // is shown.
    std::function<bool(const QString& text)> RefusalStillShown;
    // Widens the bar's window, within the screen's usable width, until its
    // last pane shows its text whole; the other panes keep their widths. A
    // server's refusal or a refusal naming two tasks was cut at a dialog's
    // edge, the rest only in a hover. A maximised window stays as it is.
    void WidenWindowForLastPane();
    // The texts of the panels that the user's last action changed, in
    // panel order: what a screen reader hears of it (the status bar's
    // notification), once that action is answered. Texts the field the
    // action handed the keys to already says (a refused text's field, marked
    // with the refusal) are no notice: a reader hears them with the field.
    QString Notice() const { return notice_; }

    // The grip is drawn and works: a resizable top-level window that is not
    // maximised, with ShowSizeGrip set.
    bool GripUsable() const;
    TRect GripRect() const;
    // Starts the window system's resize from the bottom-right corner.
    void StartGripResize();
    // The call that starts it (QWindow::startSystemResize unless replaced;
    // the offscreen platform has no window manager to do it).
    std::function<bool(QWindow*)> StartSystemResize;

    TRect ClientAreaForChildren() const override;

protected:
    void Paint(TFcCanvas& canvas) override;
    virtual void DrawSimpleStatusBorder(TFcCanvas& canvas, TRect r);
    void DrawSizeGrip(TFcCanvas& canvas);

    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    bool autoStyle_ = true;
    bool showSizeGrip_ = true;
    bool simpleStatus_ = false;
    QString simpleCaption_;
    TFrameStyle simpleFrameStyle_ = fsFlat;
    bool autoScalePanes_ = false;
    bool firstResize_ = true;
    // Asked to widen its window before the window first showed.
    bool widenWhenShown_ = false;
    int lastWidth_ = 0;
    int lastWidthChange_ = 0;
    // Draws the grip over panes that reach the corner.
    QWidget* gripOverlay_ = nullptr;
    QPointer<TFcCustomStatusPane> stretchPane_;
    QMap<int, QString> noticed_;  // the texts the user's action left, by panel, since the last notice
    QString notice_;
    // Where the keys were as the user's action first changed a text.
    QPointer<QWidget> focusAtNotice_;
    QPointer<QWidget> watchedWindow_;  // whose caption changes the notice follows
    QString captionHeard_;             // its caption as a reader last had it
    void WatchWindow();
    // Adds a text the user's action left to the notice to come.
    void Notice(int index, const QString& text);
    void Announce();
};

}  // namespace tw::controls
