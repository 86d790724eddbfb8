#pragma once
// The main window: six tab pages over a three-panel status bar, the Start
// timer that runs the start-up once the window is shown, the update poll's
// and the "Insert time" timers, and the shutdown that runs when it closes.
//
// The window works on an AppSession (the data module, the lock record, the
// synchronisation, the run's state); it is created before any database is
// open, so its construction touches no table. Each page and dialog family is
// a feature unit of its own, made by MainFeatures (app/features/mainfeatures.h);
// tests reach the units through Features(). The steps of the start-up and of
// the shutdown are StartupFeature's; the window runs them from its Start
// timer and its close.

#include "app/features/mainfeatures.h"
#include "app/features/startupfeature.h"
#include "session/featurecontext.h"
#include "app/mainpagecontrol.h"
#include "session/appsession.h"
#include "session/windowinterface.h"
#include "app/windowplace.h"

#include <QMainWindow>
#include <QString>

#include <memory>

namespace Ui {
class TMainScreen;
}

class QLineEdit;
class QTimer;

namespace tw::controls {
class TFcStatusBar;
}

namespace tw::app {

class TMainScreen : public QMainWindow, private StartupHost, private StatusPanels {
    Q_OBJECT
    // The session the window works on, first so that it outlives everything
    // below; a window built without one makes its own.
    std::unique_ptr<AppSession> ownSession_;
    AppSession& session_;

public:
    // Pages of TabControl by index; the index is what the settings keep.
    using Page = MainPage;
    using enum MainPage;

    // A window over a session of its own, on the user's database names.
    explicit TMainScreen(QWidget* parent = nullptr);
    // A window over the program's session; main builds it first.
    explicit TMainScreen(AppSession& session, QWidget* parent = nullptr);
    ~TMainScreen() override;
    AppSession& Session() { return session_; }
    // The feature units: each page and dialog family (app/features/allfeatures.h).
    const FeatureUnits& Features() const { return features_->Units(); }

    TMainPageControl* TabControl() const;
    controls::TFcStatusBar* StatusBar() const;
    // The Visualize page's place for the resource allocation chart.
    QWidget* RACContainer() const;
    void SetStatusText(int panel, const QString& text) override;
    QString StatusText(int panel) const override;
    void RepaintStatus() override;
    // The Utilities page's names of the two databases in use.
    QLineEdit* TWDatabaseInUse() const;
    QLineEdit* QMDatabaseInUse() const;

    // Window and dialog places as read at start-up; dialogs update theirs and
    // the shutdown writes them back.
    WindowLayout& Layout() { return place_.Layout(); }
    QTimer* StartClock() const { return start_; }              // 2 ms, armed by every showing
    QTimer* PollClock() const { return updatePoll_; }          // 15 s, started by the schedule synchronisation

    // The first showing of the program: the start-up runs with the window
    // still hidden, so that the password dialog, when the settings ask for
    // it, comes before the window, and the window appears once it is accepted.
    void ShowWhenStarted();
    // The Start timer's handler (StartupFeature::Run).
    void StartTimer();
    // The shutdown; does its work once per run.
    void FormDestroy();
    void RestoreWindowLayout();
    void LayoutMainWindow(bool scalePeriod);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    TMainScreen(std::unique_ptr<AppSession> own, QWidget* parent);
    // What the start-up asks of the window (StartupHost).
    void ShowStartedWindow() override;
    void EndRun() override;
    void LayOutWindow() override { LayoutMainWindow(false); }
    void SaveWindowLayout() override { place_.Save(); }
    void FormShow();
    void CreateStatusBar();
    void FitStatusPanels();
    void CreateTimers();
    void HelpClick();

    WindowPlace place_;
    QTimer* start_ = nullptr;
    QTimer* updatePoll_ = nullptr;
    std::unique_ptr<Ui::TMainScreen> ui;
    std::unique_ptr<data::UserInterface> userInterface_;
    FeatureContext context_;
    std::unique_ptr<MainFeatures> features_;
    bool showWhenStarted_ = false;
    bool showingAfterStart_ = false;
};

}  // namespace tw::app
