#include "app/features/mainfeatures.h"

#include "app/features/allfeatures.h"
#include "company/mycompanypage.h"
#include "schedule/visualize/visualizepage.h"
#include "ui_mainscreen.h"
#include "widgets/firstshow.h"

namespace tw::app {

// Each unit after the units it needs, which it is handed as interfaces.
// Where two need each other the later one answers the earlier's requests
// (QueryRequests, ChartButtons), except the chart's reading of the query,
// connected once the query exists.
MainFeatures::MainFeatures(const FeatureContext& context, Ui::TMainScreen& ui, QTimer* updatePoll,
                           StartupHost& host, QWidget& window)
{
    calendar_ = std::make_unique<WorkCalendarFeature>(context, ui.CalendarArea, ui.CalendarAreaLayout);
    units_.Calendar = calendar_.get();
    visualize_ = std::make_unique<VisualizeFeature>(context, *calendar_, ui.RACContainer, ui.RACContainerLayout);
    units_.Visualize = visualize_.get();
    VisualizeFeature& chart = *visualize_;
    query_ = std::make_unique<QueryFeature>(context, *calendar_, chart, chart, chart, ui.SelectArea,
                                            ui.SelectAreaLayout, ui.TabControl);
    units_.Query = query_.get();
    QueryFeature& query = *query_;
    visualize_->ConnectQuery(query, query);
    customers_ =
        std::make_unique<CustomerFeature>(context, query, query, ui.CustomerTabArea, ui.CustomerTabAreaLayout);
    units_.Customers = customers_.get();
    timeBlocks_ = std::make_unique<TimeBlocksFeature>(context, chart, chart, chart, query);
    units_.TimeBlocks = timeBlocks_.get();
    editor_ = std::make_unique<TaskEditorFeature>(context, query, query, chart, chart, chart, *timeBlocks_);
    units_.Editor = editor_.get();
    email_ = std::make_unique<EmailFeature>(context, *customers_);
    units_.Email = email_.get();
    printing_ = std::make_unique<PrintingFeature>(context, chart, chart, query, *email_);
    units_.Printing = printing_.get();
    pages_ = std::make_unique<PageControl>(
        context,
        PageControlUnits{chart, chart, *calendar_, query, query, *timeBlocks_, *editor_, *customers_},
        ui.TabControl, updatePoll);
    units_.Pages = pages_.get();
    appearance_ = std::make_unique<AppearanceFeature>(context.Session.State, window, ui.RACContainer,
                                                      visualize_->Page(), visualize_->Page()->RAC());
    units_.Appearance = appearance_.get();

    startup_ = std::make_unique<StartupFeature>(
        context,
        StartupUnits{*calendar_, chart, chart, query, query, *customers_, *editor_, *appearance_, *pages_},
        host,
        StartupPlaces{ui.TabControl, updatePoll, ui.TWDatabaseInUse, ui.QMDatabaseInUse, ui.TWDbManagement,
                      ui.QMDbManagement});
    units_.Startup = startup_.get();
    // The start-up unit reopens the tables for the Utilities unit's hosts.
    TableReopener& reopener = *startup_;
    utilities_ = std::make_unique<UtilitiesFeature>(
        context, UtilitiesPages{chart, query, query, *calendar_}, reopener, *startup_,
        UtilitiesPlaces{ui.Utilities, ui.UtilitiesLayout, ui.UtilitiesArea, ui.TabControl, ui.Help});
    units_.Utilities = utilities_.get();
    // The My company page is built as the user first turns to it: most runs
    // never do, and it holds its widgets from then on.
    widgets::BuildOnFirstShow(*ui.MyCompanyArea, [area = ui.MyCompanyArea, &session = context.Session,
                                                  &userInterface = context.UI]() -> QWidget* {
        return company::AddMyCompanyPage(area, session.Data().MyCompanyTable, session.State, userInterface);
    });
    // The exchange windows take the entry fields' colour from the appearance.
    exchange_ = std::make_unique<ExchangeFeature>(
        context, ExchangeUnits{query, query, query, *editor_, *customers_, *calendar_, *utilities_}, query,
        *appearance_);
    units_.Exchange = exchange_.get();
}

// The pages work on the data module's tables; they go before them, each
// before the units it holds.
MainFeatures::~MainFeatures()
{
    exchange_.reset();
    utilities_.reset();
    startup_.reset();
    appearance_.reset();
    pages_.reset();
    printing_.reset();
    email_.reset();
    editor_.reset();
    timeBlocks_.reset();
    customers_.reset();
    query_.reset();
    visualize_.reset();
    calendar_.reset();
}

}  // namespace tw::app
