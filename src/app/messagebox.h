#pragma once
// The message boxes as the program's windows draw them; the rest of the
// services (session/appservices.h) hands its boxes here once InstallMessageBoxes
// has run, which the application and the main window do when they are made.

#include "session/appservices.h"

#include <memory>

class QMessageBox;
class QWidget;

namespace tw::app {

// The window a box asked for by parent opens over: the modal dialog or the
// active window of the program, else parent; a shown window that stays on
// top (the task editor) when that one would stand beneath it
// (widgets::OwnerOnTop).
QWidget* MessageBoxOwner(QWidget* parent);
// The box ShowMessageBox shows, not yet shown. It is wide enough for its
// caption in a bold title font and this much room for the title bar's icon
// and buttons.
inline constexpr int kMessageBoxTitleBarRoom = 100;
std::unique_ptr<QMessageBox> MakeMessageBox(const MessageBoxRequest& request);
// From now on ShowMessageBox opens these boxes over MessageBoxOwner.
void InstallMessageBoxes();

}  // namespace tw::app
