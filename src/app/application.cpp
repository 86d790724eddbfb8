#include "app/application.h"

#include "session/appservices.h"

#include <QPixmapCache>
#include <QThreadPool>

#include <exception>

namespace tw::app {

bool DeliverShowingErrors(const std::function<bool()>& deliver)
{
    QString text;
    try {
        return deliver();
    } catch (const std::exception& e) {
        text = QString::fromLocal8Bit(e.what());
    } catch (...) {
        text = QStringLiteral("An unexpected error stopped the last action");
    }
    ShowMessageBox(QApplication::activeWindow(), text, QStringLiteral("Error"), MessageIcon::Stop,
                   MessageModality::Window);
    return false;
}

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    QThreadPool::globalInstance()->setExpiryTimeout(-1);
    // The style keeps the pictures it draws buttons, fields and frames with
    // in the toolkit's picture cache, one for every size and state drawn.
    // Every picture put there sets the cache's own timer going, which wakes
    // the program half a minute later to trim it: a program left alone after
    // a page's paint woke once more for that alone. The cache keeps nothing
    // instead, so that no paint sets a timer: a control's style pictures are
    // drawn anew at each of its paints (some tens of microseconds a control,
    // and none held resident).
    QPixmapCache::setCacheLimit(0);
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    return DeliverShowingErrors([&] { return QApplication::notify(receiver, event); });
}

}  // namespace tw::app
