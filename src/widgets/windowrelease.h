#pragma once
// A dialog or tool window that is hidden gives its window back to the
// display: the native window and the picture it is painted into (the size of
// the window, two or three megabytes for the task editor) go, the widgets and
// what they hold stay. Showing it again makes both anew, as the first showing
// did. Without this every dialog shown once kept its picture until the end of
// the run, whether it came up again or not.
//
// One for the application, made after it (like CaretRest): it watches every
// window's hiding and releases the window once the event loop has finished
// what the hiding was part of, if it is still hidden then. The main window
// keeps its own, and so do menus, lists that drop down and tips, which come
// and go often and are small.

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <vector>

namespace tw::widgets {

class HiddenWindowRelease : public QObject {
public:
    HiddenWindowRelease();
    ~HiddenWindowRelease() override;

    // Whether a window of this kind gives its window back when hidden.
    static bool Releases(const QWidget& window);
    // Releases the native window and picture of a hidden window now.
    static void Release(QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ReleaseHidden();

    std::vector<QPointer<QWidget>> hidden_;
    bool posted_ = false;
};

}  // namespace tw::widgets
