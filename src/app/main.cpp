// Tarnwick: creates the main window behind a splash picture (its dialogs are
// made when first shown), then runs the event loop until the main window
// closes. The start-up's database work runs later, from the main window's
// Start timer, once the window is shown.

#include "app/application.h"
#include "session/appservices.h"
#include "session/appsession.h"
#include "app/databaseselection.h"
#include "session/heaprelease.h"
#include "app/messagebox.h"
#include "app/features/allfeatures.h"
#include "app/mainscreen.h"
#include "app/openingscreen.h"
#include "app/password.h"
#include "controls/foundation/fcreginifile.h"
#include "platform/registry/crashreport.h"
#include "widgets/caretrest.h"
#include "widgets/quietviewactivation.h"
#include "widgets/windowrelease.h"
#include "widgets/windowshowing.h"

#include <QApplication>
#include <QTimer>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// With TZ unset, the C library looks at /etc/localtime again for every
// local time it converts (a start converted some hundreds); named once,
// it reads the file once. Qt takes this value for the system's own zone.
void ReadTheSystemTimeZoneOnce()
{
    setenv("TZ", ":/etc/localtime", 0);  // not over the user's own
}

void ShowFatal(const QString& text)
{
    tw::app::ShowMessageBox(nullptr, text, QStringLiteral("Tarnwick"), tw::app::MessageIcon::Stop,
                            tw::app::MessageModality::Application);
}

// A report an earlier run left when it crashed, told once: where it lies,
// for the user to send.
void TellOfCrashReports(const std::vector<std::string>& reports)
{
    if (reports.empty())
        return;
    QString text = QStringLiteral("Tarnwick stopped unexpectedly when it last ran. What it was doing then is "
                                  "written in:\n\n");
    for (const std::string& report : reports)
        text += QString::fromStdString(report) + QLatin1Char('\n');
    text += QStringLiteral("\nPlease send that file to your support contact with a few words on what you "
                           "were doing.");
    tw::app::ShowMessageBox(nullptr, text, QStringLiteral("Tarnwick"), tw::app::MessageIcon::Information,
                            tw::app::MessageModality::Application);
}

}  // namespace

int main(int argc, char* argv[])
{
    tw::app::KeepLargeBlocksApart();
    ReadTheSystemTimeZoneOnce();
    // Before anything else runs: a crash from here on leaves its backtrace
    // beside the settings file.
    const std::string settingsFolder = tw::registry::SettingsFolder();
    const std::vector<std::string> crashReports = tw::registry::TakeCrashReports(settingsFolder);
    tw::registry::InstallCrashReport(settingsFolder);
    tw::app::TApplication application(argc, argv);
    tw::widgets::CaretRest caretRest;
    tw::widgets::HiddenWindowRelease windowRelease;
    tw::widgets::QuietViewActivation quietViews;
    tw::widgets::InstallWindowShowing();
    tw::app::InstallMessageBoxes();
    try {
        QApplication::setApplicationName(QStringLiteral("Tarnwick"));
        // A damaged settings file is told after the key or focus change that
        // found it has finished, never from inside that handler.
        tw::controls::SetSettingsFileReport([](const QString& text) {
            QTimer::singleShot(0, [text] {
                tw::app::ShowMessageBox(QApplication::activeWindow(), text, QStringLiteral("Tarnwick"),
                                        tw::app::MessageIcon::Warning, tw::app::MessageModality::Window);
            });
        });

        TellOfCrashReports(crashReports);

        auto splash = std::make_unique<tw::app::TOpeningScreen>();
        splash->show();
        splash->repaint();
        QApplication::processEvents();

        std::unique_ptr<tw::app::AppSession> session;
        std::unique_ptr<tw::app::TMainScreen> mainScreen;
        std::unique_ptr<tw::app::TPassword> password;
        std::unique_ptr<tw::app::TTWDatabaseSelection> scheduleNames;
        std::unique_ptr<tw::app::TDatabaseSelection> estimatingNames;
        try {
            // The session holds the data module, which every window uses; it
            // is made before any of them and goes after them.
            session = std::make_unique<tw::app::AppSession>(tw::db::DefaultAliasConfigPath());
            mainScreen = std::make_unique<tw::app::TMainScreen>(*session);
            tw::data::TEstimateData& data = session->Data();
            tw::app::StartupFeature* startup = mainScreen->Features().Startup;
            // The dialogs are made when first shown; most runs show none.
            startup->SetPasswordDialog([&password] {
                password = std::make_unique<tw::app::TPassword>();
                return password.get();
            });
            tw::app::TMainScreen* window = mainScreen.get();
            startup->SetDatabaseDialogs(
                [&scheduleNames, window, startup, &data] {
                    scheduleNames = std::make_unique<tw::app::TTWDatabaseSelection>(window, *startup, data.Aliases,
                                                                                    data.SchedulerDatabase);
                    return scheduleNames.get();
                },
                [&estimatingNames, window, startup, &data] {
                    estimatingNames = std::make_unique<tw::app::TDatabaseSelection>(window, *startup, data.Aliases,
                                                                                    data.EstimatorDatabase);
                    return estimatingNames.get();
                });
        } catch (...) {
            splash.reset();
            ShowFatal(QStringLiteral("CreateForm error- Windows may be corrupted"));
            return 0;
        }
        splash.reset();

        mainScreen->ShowWhenStarted();
        QApplication::exec();
    } catch (...) {
        ShowFatal(QStringLiteral("Startup error- Windows may be corrupted"));
    }
    return 0;
}
