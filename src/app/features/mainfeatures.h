#pragma once
// The feature units of one main window, one per page or dialog family, made
// in the order they need each other, each handed the interfaces of the others
// it needs; they go in the reverse order, before the session's tables.
//
// Adding a page or dialog: write its unit in the unit/ folder of its feature,
// with what others may ask of it in session/units/<unit>unit.h, and make it
// in the constructor after the units it needs. The shutdown closes every
// window the main window owns (PageControl::CloseDialogs); a window of its
// own, without a parent, is closed there by its unit.

#include "session/featurecontext.h"

#include <memory>

namespace Ui {
class TMainScreen;
}

class QTimer;
class QWidget;

namespace tw::app {

class AppearanceFeature;
class CustomerFeature;
class EmailFeature;
class ExchangeFeature;
class PageControl;
class PrintingFeature;
class QueryFeature;
class StartupFeature;
class StartupHost;
class TaskEditorFeature;
class TimeBlocksFeature;
class UtilitiesFeature;
class VisualizeFeature;
class WorkCalendarFeature;

// The units of one main window as the window made them, for tests and tools
// (app/features/allfeatures.h has their headers); no unit is handed it.
struct FeatureUnits {
    StartupFeature* Startup = nullptr;
    AppearanceFeature* Appearance = nullptr;
    PageControl* Pages = nullptr;
    WorkCalendarFeature* Calendar = nullptr;
    QueryFeature* Query = nullptr;
    VisualizeFeature* Visualize = nullptr;
    CustomerFeature* Customers = nullptr;
    TaskEditorFeature* Editor = nullptr;
    TimeBlocksFeature* TimeBlocks = nullptr;
    PrintingFeature* Printing = nullptr;
    EmailFeature* Email = nullptr;
    ExchangeFeature* Exchange = nullptr;
    UtilitiesFeature* Utilities = nullptr;
};

class MainFeatures {
public:
    // The units over the window's pages (ui), its 15-second poll and its
    // start-up host; window owns their dialogs.
    MainFeatures(const FeatureContext& context, Ui::TMainScreen& ui, QTimer* updatePoll, StartupHost& host,
                 QWidget& window);
    ~MainFeatures();
    MainFeatures(const MainFeatures&) = delete;
    MainFeatures& operator=(const MainFeatures&) = delete;

    const FeatureUnits& Units() const { return units_; }

private:
    FeatureUnits units_;
    std::unique_ptr<WorkCalendarFeature> calendar_;
    std::unique_ptr<VisualizeFeature> visualize_;
    std::unique_ptr<QueryFeature> query_;
    std::unique_ptr<CustomerFeature> customers_;
    std::unique_ptr<TimeBlocksFeature> timeBlocks_;
    std::unique_ptr<TaskEditorFeature> editor_;
    std::unique_ptr<EmailFeature> email_;
    std::unique_ptr<PrintingFeature> printing_;
    std::unique_ptr<PageControl> pages_;
    std::unique_ptr<AppearanceFeature> appearance_;
    std::unique_ptr<StartupFeature> startup_;
    std::unique_ptr<UtilitiesFeature> utilities_;
    std::unique_ptr<ExchangeFeature> exchange_;
};

}  // namespace tw::app
