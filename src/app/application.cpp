#include "app/application.h"

#include "session/appservices.h"

#include <QPixmapCache>
#include <QThreadPool>

#include <exception>

namespace tw::app {

namespace {

// Kilobytes of the toolkit's picture cache (see the constructor).
constexpr int kStylePictureCacheKb = 256;

}  // namespace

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
    // in the toolkit's picture cache, one for every size and state drawn,
    // up to ten megabytes: a run that visits every page kept about half a
    // megabyte of them resident to its end. A quarter of a megabyte is kept
    // instead; a picture no longer kept is drawn again at its control's next
    // paint.
    QPixmapCache::setCacheLimit(kStylePictureCacheKb);
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    return DeliverShowingErrors([&] { return QApplication::notify(receiver, event); });
}

}  // namespace tw::app
