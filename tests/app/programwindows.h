#pragma once
// Every window the program opens besides the main window, for the tests that
// walk them all: made at once as the program makes them on demand, and the
// setup dialog, which lives only while it is shown.

#include "app/databaseselection.h"
#include "app/features/allfeatures.h"
#include "app/password.h"
#include "app/win7advice.h"
#include "controls/buttons/fcbitbtn.h"
#include "customers/customerpage.h"
#include "settings/exitbackupwindow.h"
#include "settings/setupdialog.h"
#include "settings/utilitiespage.h"
#include "tasks/repeat/repeatdialogs.h"

#include <QMenu>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace tw::app::testing {

// A window the program opens, not a menu, a popup or a tool tip.
inline bool IsProgramWindow(QWidget* w)
{
    if (qobject_cast<QMenu*>(w))
        return false;
    const Qt::WindowType type = w->windowType();
    return type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen && type != Qt::Desktop;
}

// The setup dialog is made for each showing and gone once it closes: it is
// opened from its Utilities button, looked at while shown, and closed.
inline void WhileSetupShown(const FeatureUnits& features, const std::function<void(settings::TQMSetup&)>& look)
{
    QTimer::singleShot(0, [&] {
        if (settings::TQMSetup* setup = features.Utilities->ShownSetupDialog()) {
            look(*setup);
            setup->reject();
        }
    });
    features.Utilities->Page()->findChild<controls::TFcBitBtn*>("SetupQM")->Click();
}

// Every window the program makes on demand, and those a step of the program
// makes for itself, made at once beside the main window; the setup dialog is
// made only for a showing (WhileSetupShown).
struct ProgramWindows {
    explicit ProgramWindows(TMainScreen& window)
        : password(&window),
          advice(&window),
          repeat(&window),
          customRepeat(window.Session().Interface(), &window),
          scheduleNames(&window, *window.Features().Startup, window.Session().Data().Aliases,
                        window.Session().Data().SchedulerDatabase),
          estimatingNames(&window, *window.Features().Startup, window.Session().Data().Aliases,
                          window.Session().Data().EstimatorDatabase)
    {
        const FeatureUnits& features = window.Features();
        features.Editor->Editor();
        features.Editor->ReuseDialog();
        features.Email->Window();
        features.Customers->Page()->GraphicImport();
        features.Editor->OpenEditChart();
        features.TimeBlocks->InsertSlot();
        features.TimeBlocks->RemoveSlot();
        window.Session().State.EstimatorAlias.clear();
        features.Exchange->ImportFromQMClick();
        features.Exchange->ImportFromQBClick();
        features.Exchange->ExportToQBClick();
    }

    TPassword password;
    TWin7Advice advice;
    TExitBackupWindow exitBackup;
    tasks::TRepeatTask repeat;
    tasks::TCustomRepeat customRepeat;
    TTWDatabaseSelection scheduleNames;
    TDatabaseSelection estimatingNames;
};

}  // namespace tw::app::testing
