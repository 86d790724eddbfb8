#pragma once
// What every window of the program has when it shows, whoever shows it:
//
// - A window opened from another belongs to it (is transient for it): a
//   window opened from a dialog to that dialog, and it is modal to it where
//   the dialog is modal; a dialog made without a parent to the window it
//   was opened from. A window manager
//   keeps a window above the one it belongs to, in that one's layer: a
//   window opened from a dialog that stays on top, belonging to the main
//   window or to nobody, came up under the dialog, active but hidden, and a
//   click meant for it landed on the dialog.
// - It stands whole on the usable area of its screen (without the panels
//   the desktop keeps), its frame included: a window of the designed size
//   on a laptop's screen had its status bar below the screen's edge. The
//   frame is known once the window manager has framed the window, so the
//   window is fitted then; with no window manager (no frame) it is left
//   where it was put.
//
// - A window or box that does not stay on top itself, opened while a window
//   of the program that stays on top (the task editor, the print dialog)
//   shows, belongs to that window rather than to one beneath it: a question
//   of the main window asked while the editor stood above it came up under
//   the editor, where it could be neither seen nor clicked, and held the
//   editor's clicks meanwhile.
//
// Qt tells the X server whom a window belongs to only for dialogs (and tool
// windows): a window opened from a dialog is made as a dialog.
//
// Installed once for the application, before the first window shows;
// nothing on a platform without a window system (offscreen, minimal).

#include <QMargins>

#include <functional>

class QWidget;

namespace tw::widgets {

void InstallWindowShowing();

// The window that a window or box shown now for owner is to belong to, so
// that it stands above every window of the program: owner when owner stays
// on top or belongs to a window that does; else a shown window of the
// program that stays on top (the one that belongs to another of them, when
// there are several), shown itself and the windows it holds aside; else
// owner. Owner may be null.
QWidget* OwnerOnTop(QWidget* owner, const QWidget* shown = nullptr);

// When a window is looked at once more after its showing, for a frame that
// came with no event of its own.
inline constexpr int kFrameWaitMs = 3000;
// How long the window's events are let settle before it is looked at.
inline constexpr int kFrameSettleMs = 50;

// The frame the window manager put around window; null while it has none.
using FrameOf = std::function<QMargins(const QWidget& window)>;
QMargins WindowFrame(const QWidget& window);

// Fits the shown window, its frame (frameOf) included, on its screen once the
// window manager has framed it: looked at on the window's events that come
// with a frame, and once more waitMs after now; once fitted it is left
// alone, and it is left alone when hidden. Nothing runs in between.
void FitOnceFramed(QWidget& window, int waitMs, FrameOf frameOf);

}  // namespace tw::widgets
