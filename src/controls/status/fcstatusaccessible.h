#pragma once
// Screen readers see the status bar as a status bar, each pane as static text
// with its caption, and the progress bar as a progress bar with a value from
// 0 to 100. The bar holds a notification, the texts the user's last action
// changed (TFcStatusBar::Notice), shown when it is announced: a reader speaks
// a notification that shows, wherever the focus is.

namespace tw::controls {

class TFcStatusBar;

// Registers the interfaces once; the status classes call it when made.
void RegisterStatusAccessible();
// Tells a screen reader of the bar's notice.
void AnnounceStatusNotice(TFcStatusBar* bar);

}  // namespace tw::controls
