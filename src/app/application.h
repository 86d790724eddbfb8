#pragma once
// The program's application object. Every event of every window is delivered
// through DeliverShowingErrors: an exception that an event handler lets out
// reaches the user as its own text in an "Error" box over the window in use,
// and the program goes on, instead of unwinding through the event loop.

#include <QApplication>

#include <functional>

namespace tw::app {

// Runs one delivery; a failure is shown and counts as not handled.
bool DeliverShowingErrors(const std::function<bool()>& deliver);

// Qt splits the larger fills, blends and image conversions of its painting
// over the shared thread pool, which has a thread for every core. A window's
// paints are many small pieces: on every one of them the painting thread
// woke the pool's threads and waited for them, which cost more than the
// split saved. The application object keeps that pool to one thread, and
// keeps that thread asleep between paints: by Qt's rule an idle pool thread
// ends after half a minute, a wake-up and a new thread at the next paint
// (about once a minute for a program at rest). It also keeps the toolkit's
// picture cache, where the style keeps what it draws controls with, empty:
// a picture kept there sets a timer that wakes a program at rest.
class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace tw::app
