#include "app/openingscreen.h"

#include "ui_openingscreen.h"

#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScreen>

namespace tw::app {

TOpeningScreen::TOpeningScreen(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint),
      ui(std::make_unique<Ui::TOpeningScreen>())
{
    ui->setupUi(this);
    // Read past the pixmap cache, which would keep the decoded picture for the
    // whole run once the splash is gone.
    ui->Picture->setPixmap(QPixmap::fromImage(QImage(QStringLiteral(":/images/splash.png"))));
    setFixedSize(372, 297);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

TOpeningScreen::~TOpeningScreen() = default;

}  // namespace tw::app
