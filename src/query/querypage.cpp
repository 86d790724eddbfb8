#include "query/querypage.h"

#include "controls/base/fcboxkeys.h"
#include "controls/base/fcformkeys.h"
#include "controls/buttons/fcbitbtn.h"
#include "controls/choices/fcchoicegroup.h"
#include "controls/choices/fcglyphbutton.h"
#include "controls/panels/fcgroupbox.h"
#include "controls/data/fcdbgridmodel.h"
#include "controls/data/fcdbnav.h"
#include "controls/data/fcgridtextdelegate.h"
#include "controls/data/fctabledataset.h"
#include "data/currency.h"
#include "data/datetimetext.h"
#include "data/nametexts.h"
#include "data/quartergrid.h"
#include "data/records/scheduleitemrecord.h"
#include "platform/datetime/localetexts.h"
#include "ui_querypage.h"
#include "widgets/typedpicker.h"
#include "widgets/updownarrows.h"

#include <QDateEdit>
#include <QEvent>
#include <QAbstractItemDelegate>
#include <QApplication>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>
#include <vector>
#include <exception>

namespace tw::app {

namespace {

using controls::TFcDBGridModel;
using Column = controls::TFcDBGridColumn;
using controls::TFcDBNavigator;
using Navigator = query::QueryPageLogic::Navigator;
using Item = data::ScheduleItemRecord;

template <typename T>
const char* ItemField(T Item::*member)
{
    return data::ScheduleItemFieldName(member);
}

Column DateTimeColumn(const QString& title, const char* field)
{
    Column column;
    column.Title = title;
    column.Text = [field](db::Table& record) {
        return QString::fromStdString(
            data::DateTimeText(data::RoundUpToQuarterHour(record.fieldByName(field).asFloat())));
    };
    return column;
}

// Wide enough for any date and time the locale writes ("12/25/2026 10:00 AM"
// cut to "12/25/2026 10:00 ..." at the font of a desktop): its form of a late
// date and time with each digit the font's widest, and the cell's margins.
int DateTimeColumnWidth(const QWidget* grid)
{
    const QFontMetrics metrics(grid->font());
    QChar widest = u'0';
    for (char16_t digit = u'1'; digit <= u'9'; ++digit)
        if (metrics.horizontalAdvance(QChar(digit)) > metrics.horizontalAdvance(widest))
            widest = QChar(digit);
    QString text = QString::fromStdString(data::DateTimeText(EncodeDate(2026, 12, 28) + EncodeTime(12, 45, 0, 0)));
    for (QChar& c : text)
        if (c.isDigit())
            c = widest;
    const int margins = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
    return metrics.horizontalAdvance(text) + margins + 2;
}

Column RateColumn()
{
    const auto text = [](db::Table& record) {
        return QString::fromStdString(ShownAmount(Currency::FromDouble(record.fieldByName("RATE").asCurrency()), 2));
    };
    Column column;
    column.Title = QStringLiteral("Rate");
    column.Text = text;
    column.Editable = true;
    return column;
}

// A cell's editor is open: the grid's editors are the only widgets on its viewport.
bool Typing(const QAbstractItemView* grid)
{
    for (const QWidget* child : grid->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isVisible())
            return true;
    }
    return false;
}

// The fields the typed columns of the jobs and resources grids write.
constexpr const char* kJobFields[] = {"DESC"};
constexpr const char* kCrewFields[] = {"DESC", "RATE"};

QDate ToQDate(TDateTime value)
{
    const DateFields d = DecodeDate(value);
    return QDate(d.year, d.month, d.day);
}

TDateTime FromQDate(const QDate& date)
{
    return EncodeDate(date.year(), date.month(), date.day());
}

QStringList Hints(const QString& what, const QString& add, const QString& remove)
{
    return {QStringLiteral("First ") + what,
            QStringLiteral("Prior ") + what,
            QStringLiteral("Next ") + what,
            QStringLiteral("Last ") + what,
            add,
            remove};
}

// A choice's items, named as the radio buttons of older forms were
// (prefix0 ..), keeping the item chosen; a new caption raises no click.
void SetChoiceItems(controls::TFcRadioGroup* group, const QStringList& items, const QString& prefix)
{
    const QSignalBlocker quiet(group);
    const int index = group->ItemIndex();
    if (group->Items() != items)
        group->SetItems(items);
    for (int i = 0; i < group->Count(); ++i)
        group->Item(i)->setObjectName(prefix + QString::number(i));
    group->SetItemIndex(index);
}

// Shows a value the program chose: no click, as the user's choice raises.
void ShowChoice(controls::TFcRadioGroup* group, int index)
{
    const QSignalBlocker quiet(group);
    group->SetItemIndex(index);
}

void ShowChecked(controls::TFcCheckBox* box, bool checked)
{
    const QSignalBlocker quiet(box);
    box->SetChecked(checked);
}

bool AskYesNo(QWidget* parent, const std::string& text, const std::string& caption)
{
    return controls::ShowBox(parent, QMessageBox::Question, QString::fromStdString(caption),
                             QString::fromStdString(text), QMessageBox::Yes | QMessageBox::No,
                             QMessageBox::No)
        == QMessageBox::Yes;
}

// Qt's view says each new current cell is focused, focus or not: a grid of a
// page nobody sees, following its record while the task editor saves, would
// be the first thing a screen reader hears when the editor closes. A hidden
// grid's row (the grids select whole single rows) moves without a word; the
// grid is drawn afresh when shown.
void MoveQuietly(QTableView* grid, const QModelIndex& cell)
{
    const QSignalBlocker quiet(grid->selectionModel());
    grid->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

}  // namespace

TQueryPage::TQueryPage(QueryPageHost& host, QWidget* parent)
    : QWidget(parent),
      ui(std::make_unique<Ui::TQueryPage>()),
      host_(host)
{
    ui->setupUi(this);
    controls::TFcFormKeys::Install(this);
    controls::NotifyLoaded(this);
    SetChoiceItems(ui->TaskStatus,
                   {QStringLiteral("Awarded"), QStringLiteral("Closed"), QStringLiteral("In progress"),
                    QStringLiteral("None"), QStringLiteral("Not awarded"), QStringLiteral("Pending")},
                   QStringLiteral("TaskStatus"));
    ShowChoice(ui->TaskStatus, 3);
    ui->ResourceDisplay->SetItems({QStringLiteral("All"), QStringLiteral("By task")});
    ui->ResourceDisplay->Item(0)->setObjectName(QStringLiteral("ResourceDisplayAll"));
    ui->ResourceDisplay->Item(1)->setObjectName(QStringLiteral("ResourceDisplayByTask"));
    ShowChoice(ui->ResourceDisplay, 0);
    // The sort items carry their blanks, as the chart's order list shows them.
    SetChoiceItems(ui->ChartSortBy2,
                   {QStringLiteral("Resource"), QStringLiteral("Description    "),
                    QStringLiteral("Start date / time    "), QStringLiteral("Length  "),
                    QStringLiteral("Customer / start date   "), QStringLiteral("Customer / job   "),
                    QStringLiteral("Dependent group    ")},
                   QStringLiteral("ChartSortBy2_"));
    ShowChoice(ui->ChartSortBy2, 0);
    // No caption is cut: the layouts give every captioned control at least
    // the width its caption needs, and the grids give up the rest.
    for (auto* control : findChildren<controls::TFcControl*>()) {
        if (control->Caption().isEmpty() || qobject_cast<controls::TFcGroupBox*>(control))
            continue;
        QSizePolicy policy = control->sizePolicy();
        if (policy.horizontalPolicy() == QSizePolicy::Preferred) {
            policy.setHorizontalPolicy(QSizePolicy::Minimum);
            control->setSizePolicy(policy);
        }
    }

    ui->CustomerNavigator->SetHints(Hints(QStringLiteral("customer"), QStringLiteral("Add a customer"),
                                          QStringLiteral("Remove this customer")));
    ui->JobsNavigator->SetHints(
        Hints(QStringLiteral("job"), QStringLiteral("Add new job"), QStringLiteral("Remove job")));
    ui->TasksNavigator->SetHints(
        Hints(QStringLiteral("task"), QStringLiteral("Add new task"), QStringLiteral("Remove tasks")));
    ui->CrewsNavigator->SetHints(Hints(QStringLiteral("resource"), QStringLiteral("Add new resource"),
                                       QStringLiteral("Remove resource")));
    ui->CustomerNavigator->SetRecordName(QStringLiteral("customer"));
    ui->JobsNavigator->SetRecordName(QStringLiteral("job"));
    ui->TasksNavigator->SetRecordName(QStringLiteral("task"));
    ui->CrewsNavigator->SetRecordName(QStringLiteral("resource"));
    const QDate today = QDate::currentDate();
    ui->TaskStartDate->setDate(today);
    ui->TaskEndDate->setDate(today);
    setEnabled(false);
}

TQueryPage::~TQueryPage()
{
    if (moduleViews_ && moduleViews_->QueryPage == this)
        moduleViews_->QueryPage = nullptr;
    for (QTableView* grid : {ui->CustomerGrid, ui->JobsGrid, ui->TasksGrid, ui->CrewsGrid})
        grid->setModel(nullptr);
}

QTableView* TQueryPage::TasksGrid() const
{
    return ui->TasksGrid;
}

QTableView* TQueryPage::CrewsGrid() const
{
    return ui->CrewsGrid;
}

bool TQueryPage::Confirm(const std::string& text, const std::string& caption)
{
    return AskYesNo(this, text, caption);
}

void TQueryPage::Attach(data::TEstimateData& data, data::MainScreenState& state, query::QueryState& query,
                        data::UserInterface& userInterface, query::QueryHost& host,
                        schedule::ScheduleSync& sync)
{
    userInterface_ = &userInterface;
    const query::QueryTables tables{
        data.CustomersTable, data.JobsTable,    data.JobsTable2,   data.JobsTable3,
        data.ChartsTable,    data.ChartsTable2, data.ChartsTable3, data.ChartsTable6,
        data.ChartsTable9,   data.CrewsTable,   data.CrewsTable4,  data.ICrewsTable,
        data.ICrewsTable2,   data.IChartsTable, sync,              data,
        &data.HeldAssignmentRows};
    logic_ = std::make_unique<query::QueryPageLogic>(
        tables, data.Views(), static_cast<query::QueryView&>(*this), host, query, state, userInterface);
    logic_->SetStatusTexts(statusTexts_);
    // The pickers show dates as the rest of the program writes them.
    const QString dateFormat = QString::fromStdString(locale::QtShortDatePattern());
    ui->TaskStartDate->setDisplayFormat(dateFormat);
    ui->TaskEndDate->setDisplayFormat(dateFormat);
    const TDateTime today = std::floor(tw::Now());
    logic_->SetDatePickers({today, today});

    moduleViews_ = &data.Views();
    moduleViews_->QueryPage = this;

    // Each grid is bound to its navigator's data source.
    ConnectNavigator(ui->CustomerNavigator, Navigator::Customers);
    ConnectNavigator(ui->JobsNavigator, Navigator::Jobs);
    ConnectNavigator(ui->TasksNavigator, Navigator::Tasks);
    ConnectNavigator(ui->CrewsNavigator, Navigator::Crews);
    const auto source = [this](Navigator which) -> controls::TDataSource& {
        return *sources_[static_cast<std::size_t>(which)];
    };
    customers_ = new TFcDBGridModel(source(Navigator::Customers),
                                    {Column::OfField(QStringLiteral("Customer"), "NAME")}, this);
    // A job's or resource's name is kept as QuickBooks takes it (PostTypedRow):
    // its cell takes no more.
    const auto nameColumn = [](const QString& title) {
        Column column = Column::OfField(title, "DESC", true);
        column.MaxLength = data::kQuickBooksNameLength;
        return column;
    };
    jobs_ = new TFcDBGridModel(source(Navigator::Jobs), {nameColumn(QStringLiteral("Job"))}, this);
    tasks_ = new TFcDBGridModel(source(Navigator::Tasks),
                                {Column::OfField(QStringLiteral("Description"), ItemField(&Item::DESC)),
                                 Column::OfField(QStringLiteral("Pri. Resource"), ItemField(&Item::TDESC)),
                                 DateTimeColumn(QStringLiteral("Start"), ItemField(&Item::SD)),
                                 DateTimeColumn(QStringLiteral("End"), ItemField(&Item::ED))},
                                this);
    // The tasks' view is filtered by the query's text alone, and so is the
    // customers' (the restriction and the custom-field search are texts).
    tasks_->SetFilterIsTextAlone(true);
    customers_->SetFilterIsTextAlone(true);
    crews_ = new TFcDBGridModel(source(Navigator::Crews),
                                {nameColumn(QStringLiteral("Resource")), RateColumn()}, this);
    // Typing or F2 starts an edit. A click on the selected row does not: its
    // delayed editor would open under the double click that makes a resource
    // the task's primary one, and take the keys that follow.
    for (QTableView* grid : {ui->JobsGrid, ui->CrewsGrid})
        grid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
    ConnectGrid(ui->CustomerGrid, customers_, Navigator::Customers);
    ConnectGrid(ui->JobsGrid, jobs_, Navigator::Jobs);
    ConnectGrid(ui->TasksGrid, tasks_, Navigator::Tasks);
    ConnectGrid(ui->CrewsGrid, crews_, Navigator::Crews);
    ui->CustomerNavigator->SetKeyControl(ui->CustomerGrid);
    ui->JobsNavigator->SetKeyControl(ui->JobsGrid);
    ui->TasksNavigator->SetKeyControl(ui->TasksGrid);
    ui->CrewsNavigator->SetKeyControl(ui->CrewsGrid);
    ConnectControls();
    const int dateTime = std::max(135, DateTimeColumnWidth(ui->TasksGrid));
    QHeaderView* header = ui->TasksGrid->horizontalHeader();
    const int designed[] = {110, 90, dateTime, dateTime};
    for (int i = 0; i < 4 && i < header->count(); ++i)
        header->resizeSection(i, designed[i]);
    SetTasksGridWidths(tasksAutoWidth_, {designed[0], designed[1], designed[2], designed[3]});
    setEnabled(true);
}

// Reads the controls into the logic, runs the work and shows what it left;
// a nested run (a handler the work set off) leaves the showing to the outer one.
// A user's action on the page first posts what was typed into the grids; the
// calls of the rest of the program (the poll among them) leave it typed.
template <typename Work>
void TQueryPage::Run(Work&& work, bool userAction)
{
    if (!logic_)
        return;
    ++runDepth_;
    if (runDepth_ == 1) {
        if (userAction) {
            logic_->ForgetTypedRowGoneTold();
            PostTyped();
        }
        ReadControls();
    }
    Guard(std::forward<Work>(work));
    if (--runDepth_ == 0) {
        ShowControls();
        // A typed row left gone is told over what the action said.
        logic_->TellTypedRowGoneAgain();
    }
}

template <typename Work>
bool TQueryPage::Guard(Work&& work)
{
    try {
        work();
        return true;
    } catch (const std::exception& e) {
        userInterface_->ShowMessage(e.what(), "Error", data::MessageIcon::Stop);
        return false;
    }
}

// What was typed into the jobs and resources grids is checked and written
// before anything else of the page runs: the user has left the row.
void TQueryPage::PostTyped(bool leaving)
{
    if (!logic_)
        return;
    // A refused row stays typed, its refused cell marked not saved, as a
    // data-aware field keeps a text its field refused, and the status bar
    // says why. A user still in the grid (Return) is in front of it, its
    // editor open over the refused text again. One who went elsewhere (a
    // customer, another grid, a button) is not called back: the keys they
    // type next are for where they went, not for the refused cell, and the
    // row stays refused as the page goes on until Return in it again. A new
    // row left so with its name refused is not kept under the name the
    // program proposed; one left as it was keeps it.
    const auto post = [this, leaving](QTableView* view, TFcDBGridModel* model, Navigator grid, auto& fields) {
        const QWidget* focus = QApplication::focusWidget();
        const bool inGrid =
            !leaving && (returnedIn_ == view || (focus && (focus == view || view->isAncestorOf(focus))));
        const std::optional<std::uint32_t> newRow = logic_->UnnamedNewRow(grid);
        const auto keepNewRowIfLeft = [&] {
            if (newRow && !inGrid && logic_->UnnamedNewRow(grid) == newRow)
                logic_->KeepNewRow(grid);
        };
        if (!model->HasTyped()) {
            std::erase_if(leftRefused_, [view](const auto& left) { return left.first == view; });
            keepNewRowIfLeft();
            return;
        }
        std::map<std::uint32_t, TFcDBGridModel::TypedRow> over;
        for (const auto& typedRow : model->TakeTyped(&over)) {
            // Not a structured binding: the guarded call captures the record
            // number, which clang takes of a binding only from version 16.
            const std::uint32_t recNo = typedRow.first;
            const auto& cells = typedRow.second;
            std::vector<query::QueryPageLogic::TypedField> typed, shown;
            for (const auto& [column, text] : cells) {
                if (column >= 0 && column < static_cast<int>(std::size(fields)))
                    typed.emplace_back(fields[column], text.toStdString());
            }
            for (const auto& [column, text] : over[recNo]) {
                if (column >= 0 && column < static_cast<int>(std::size(fields)))
                    shown.emplace_back(fields[column], text.toStdString());
            }
            query::QueryPageLogic::TypedField refused;
            const std::uint32_t record = recNo;  // a lambda takes no structured binding (clang 14)
            Guard([&] { logic_->PostTypedRow(grid, record, typed, &refused, shown); });
            const int row = model->RowOf(recNo);
            const std::pair<const QTableView*, std::uint32_t> rowKey{view, recNo};
            if (refused.second.empty() || row < 0) {
                // Its row gone from the grid (the record deleted elsewhere):
                // the text typed is said, not kept for no row.
                if (!refused.second.empty()) {
                    for (const auto& [column, text] : cells)
                        if (column >= 0 && column < static_cast<int>(std::size(fields))
                            && fields[column] == refused.first) {
                            const std::string goneText = text.toStdString();  // not a binding (clang 14)
                            Guard([&] { logic_->TellTypedRowGone(grid, record, goneText); });
                        }
                }
                leftRefused_.erase(rowKey);
                continue;
            }
            // A row left with its cell refused is written again by whatever
            // the page does next (the new row a Ctrl+N added made current):
            // it stays refused where it is. Called back to it, the user found
            // the keys meant for the new row in the refused one.
            const bool calledBack = inGrid
                && (!leftRefused_.contains(rowKey) || (returnedIn_ == view && view->currentIndex().row() == row));
            int refusedColumn = -1;
            for (const auto& [column, text] : cells) {
                if (column >= 0 && column < static_cast<int>(std::size(fields))
                    && fields[column] == refused.first)
                    refusedColumn = column;
                else
                    model->setData(model->index(row, column), text);
            }
            if (refusedColumn < 0)
                continue;
            const QModelIndex cell = model->index(row, refusedColumn);
            const QString why = QString::fromStdString(refused.second);
            // A row whose record was deleted elsewhere, left without Return
            // or Escape: it goes from the grid, as a new row left with its
            // name refused does, the typed text with it, and the status
            // bar says what was not saved.
            const bool stayedInRow = returnedIn_ == view && view->currentIndex().row() == row;
            bool gone = false;
            if (!stayedInRow)
                Guard([&] {
                    gone = logic_->TellTypedRowGone(grid, recNo, cells.at(refusedColumn).toStdString());
                });
            if (gone) {
                leftRefused_.erase(rowKey);
                for (const auto& typedCell : cells)
                    model->DropTyped(model->index(row, typedCell.first));
                continue;
            }
            if (calledBack) {
                leftRefused_.erase(rowKey);
                controls::TFcGridTextDelegate::ShowRefused(view, cell, cells.at(refusedColumn), why);
            } else if (newRow == recNo && !inGrid) {
                Guard([&] { logic_->DropUnnamedNewRow(grid, "Not saved: " + refused.second + "."); });
            } else {
                leftRefused_.insert(rowKey);
                model->KeepRefused(cell, cells.at(refusedColumn), why);
            }
        }
        keepNewRowIfLeft();
    };
    post(ui->JobsGrid, jobs_, Navigator::Jobs, kJobFields);
    post(ui->CrewsGrid, crews_, Navigator::Crews, kCrewFields);
}

void TQueryPage::CloseCellEditors()
{
    for (QTableView* grid : {ui->JobsGrid, ui->CrewsGrid}) {
        const QModelIndex cell = grid->currentIndex();
        if (QWidget* editor = grid->indexWidget(cell)) {
            grid->itemDelegate()->setModelData(editor, grid->model(), cell);
            emit grid->itemDelegate()->closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }
}

void TQueryPage::ReadControls()
{
    if (ui->TaskStatus->ItemIndex() >= 0)
        logic_->SetTaskStatus(ui->TaskStatus->ItemIndex());
    logic_->SetResourceDisplay(ui->ResourceDisplay->ItemIndex());
    logic_->SetSpecifyWorkingDay(host_.SpecifyWorkingDay());
}

void TQueryPage::ConnectControls()
{
    using Box = bool query::RestrictionBoxes::*;
    const std::pair<controls::TFcCheckBox*, Box> boxes[] = {
        {ui->RestrictTasksToCrew, &query::RestrictionBoxes::RestrictTasksToCrew},
        {ui->RestrictByDate, &query::RestrictionBoxes::RestrictByDate},
        {ui->RestrictToCustomer, &query::RestrictionBoxes::RestrictToCustomer},
        {ui->RestrictToSelectedStatus, &query::RestrictionBoxes::RestrictToSelectedStatus},
        {ui->RestrictToActive, &query::RestrictionBoxes::RestrictToActive},
    };
    for (const auto& pair : boxes) {
        // Any change of state is the user's (a click, Space, an accelerator
        // or a screen reader's toggle): the page sets its boxes quietly.
        controls::TFcCheckBox* box = pair.first;
        const Box member = pair.second;
        connect(box, &controls::TFcControl::clicked, this,
                [this, box, member] { Run([&] { logic_->ClickBox(member, box->Checked()); }); });
    }
    connect(ui->TaskStatus, &controls::TFcControl::clicked, this,
            [this] { Run([this] { logic_->TaskStatusClick(); }); });
    // A typed date counts once it is typed in full.
    widgets::TypedPicker::Watch(ui->TaskStartDate, [this] {
        if (showing_)
            return;
        Run([&] {
            query::DatePickers p = logic_->Controls().Pickers;
            p.Start = ComposeDateTime(FromQDate(ui->TaskStartDate->date()), TimePart(p.Start));
            logic_->SetDatePickers(p);
            logic_->TaskStartDateChange();
        });
    });
    widgets::TypedPicker::Watch(ui->TaskEndDate, [this] {
        if (showing_)
            return;
        Run([&] {
            query::DatePickers p = logic_->Controls().Pickers;
            p.End = ComposeDateTime(FromQDate(ui->TaskEndDate->date()), TimePart(p.End));
            logic_->SetDatePickers(p);
            logic_->TaskEndDateChange();
        });
    });
    // The range picks tasks by their dates: a date no task can take finds
    // none. Said in the status bar, not in a box the next typed key would answer.
    for (QDateEdit* picker : {ui->TaskStartDate, ui->TaskEndDate})
        picker->findChild<widgets::TypedPicker*>()->HoldTaskDates([this](const std::string& why) {
            if (userInterface_)
                userInterface_->SetStatusText(0, why);
        });
    connect(ui->SearchCustom, &controls::TFcControl::clicked, this,
            [this] { Run([this] { logic_->SearchCustomClick(); }); });
    connect(ui->Today, &controls::TFcControl::clicked, this, [this] { Run([this] { logic_->TodayClick(); }); });
    connect(ui->ThisWeek, &controls::TFcControl::clicked, this, [this] { Run([this] { logic_->ThisWeekClick(); }); });
    connect(ui->ThisMonth, &controls::TFcControl::clicked, this,
            [this] { Run([this] { logic_->ThisMonthClick(); }); });
    connect(ui->UpDownDay, &widgets::UpDownArrows::Clicked, this,
            [this](bool up) { Run([&] { logic_->UpDownDayClick(up); }); });
    connect(ui->UpDownWeek, &widgets::UpDownArrows::Clicked, this,
            [this](bool up) { Run([&] { logic_->UpDownWeekClick(up); }); });
    connect(ui->UpDownMonth, &widgets::UpDownArrows::Clicked, this,
            [this](bool up) { Run([&] { logic_->UpDownMonthClick(up); }); });
    connect(ui->ResourceDisplay, &controls::TFcControl::clicked, this,
            [this] { Run([this] { logic_->ResourceDisplayClick(); }); });
    connect(ui->ChartSortBy2, &controls::TFcControl::clicked, this, [this] {
        const int choice = ui->ChartSortBy2->ItemIndex();
        Run([&] { logic_->ChartSortBy2Click(choice); });
    });
    connect(ui->TasksGrid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this] {
        Run([this] { logic_->TasksGridTitleClick(TasksGridWidths()); });
        tasksAutoWidth_ = !logic_->TasksGridColumnsUserSized() && tasksAutoWidth_;
    });
    connect(ui->TasksGrid, &QTableView::clicked, this,
            [this] { Run([this] { logic_->TasksGridCellClick(); }); });
    connect(ui->TasksGrid, &QTableView::doubleClicked, this,
            [this] { Run([this] { logic_->TasksGridDblClick(); }); });
    connect(ui->CrewsGrid, &QTableView::clicked, this,
            [this] { Run([this] { logic_->CrewsGridCellClick(); }); });
    const auto hook = [this](void (QueryPageHost::*handler)()) {
        return [this, handler] { Run([&] { (host_.*handler)(); }); };
    };
    connect(ui->AddResource, &controls::TFcControl::clicked, this, hook(&QueryPageHost::AddResourceClick));
    connect(ui->RemoveResource, &controls::TFcControl::clicked, this,
            hook(&QueryPageHost::RemoveResourceClick));
    connect(ui->CrewsGrid, &QTableView::doubleClicked, this, hook(&QueryPageHost::CrewsGridDblClick));
    connect(ui->CustomerGrid, &QTableView::doubleClicked, this, hook(&QueryPageHost::CustomerGridDblClick));
    connect(ui->TasksCustomFields, &controls::TFcControl::clicked, this,
            hook(&QueryPageHost::TasksCustomFieldsClick));
    connect(ui->CrewsCustomFields, &controls::TFcControl::clicked, this,
            hook(&QueryPageHost::CrewsCustomFieldsClick));
    connect(ui->CrewsGrid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this] { SizeCrewsGridColumns(); });
    connect(ui->ImportFromQM, &controls::TFcControl::clicked, this, hook(&QueryPageHost::ImportFromQMClick));
    connect(ui->ExportToQB, &controls::TFcControl::clicked, this, hook(&QueryPageHost::ExportToQBClick));
    connect(ui->ImportFromQB, &controls::TFcControl::clicked, this, hook(&QueryPageHost::ImportFromQBClick));
    for (QTableView* grid : {ui->CustomerGrid, ui->JobsGrid, ui->TasksGrid, ui->CrewsGrid})
        grid->installEventFilter(this);
    ui->TasksGrid->viewport()->installEventFilter(this);
}

void TQueryPage::ConnectNavigator(TFcDBNavigator* navigator, Navigator which)
{
    using B = query::NavigateButton;
    query::QueryPageLogic* l = logic_.get();
    bool (query::QueryPageLogic::*before)(B) = nullptr;
    void (query::QueryPageLogic::*action)(B) = nullptr;
    void (query::QueryPageLogic::*click)(B) = nullptr;
    switch (which) {
    case Navigator::Customers:
        before = &query::QueryPageLogic::CustomerNavigatorBeforeAction;
        action = &query::QueryPageLogic::CustomerNavigatorAction;
        click = &query::QueryPageLogic::CustomerNavigatorClick;
        break;
    case Navigator::Jobs:
        before = &query::QueryPageLogic::JobsNavigatorBeforeAction;
        action = &query::QueryPageLogic::JobsNavigatorAction;
        click = &query::QueryPageLogic::JobsNavigatorClick;
        break;
    case Navigator::Tasks:
        before = &query::QueryPageLogic::TasksNavigatorBeforeAction;
        action = &query::QueryPageLogic::TasksNavigatorAction;
        click = &query::QueryPageLogic::TasksNavigatorClick;
        break;
    case Navigator::Crews:
        before = &query::QueryPageLogic::CrewsNavigatorBeforeAction;
        action = &query::QueryPageLogic::CrewsNavigatorAction;
        click = &query::QueryPageLogic::CrewsNavigatorClick;
        break;
    }
    // The navigator moves its view as the logic's own moves do: the data
    // module's scroll handlers run around it.
    auto& view = dataSets_[static_cast<std::size_t>(which)];
    view = std::make_unique<controls::TTableDataSet>(l->ViewOf(which));
    view->BeforeScroll = [l, which](controls::TDataSet&) { l->BeforeScroll(which); };
    view->AfterScroll = [l, which](controls::TDataSet&) { l->AfterScroll(which); };
    auto& source = sources_[static_cast<std::size_t>(which)];
    source = std::make_unique<controls::TDataSource>();
    source->SetDataSet(view.get());
    navigator->SetDataSource(source.get());
    navigator->SetConfirmDelete(false);
    // A failure in one step stops the press there: nothing is done on a
    // refusal that could not be checked. The moves are the navigator's own;
    // Insert and Delete are the logic's (a new task is the task editor's, a
    // task goes from every list), and the navigator adds nothing to them.
    // The action runs as a handler of this page, which shows the controls
    // once, at its end.
    navigator->BeforeAction = [this, l, before, action](controls::TNavigateBtn b) {
        bool goAhead = false;
        ++runDepth_;
        if (runDepth_ == 1) {
            CloseCellEditors();
            PostTyped(true);
        }
        ReadControls();
        if (!Guard([&] { goAhead = (l->*before)(static_cast<B>(b)); }))
            goAhead = false;
        if (goAhead && (b == controls::nbInsert || b == controls::nbDelete)) {
            Guard([&] { (l->*action)(static_cast<B>(b)); });
            goAhead = false;
        }
        if (goAhead) {
            navigatorActing_ = true;
        } else {
            --runDepth_;
            logic_->TellTypedRowGoneAgain();
        }
        return goAhead;
    };
    navigator->OnClick = [this, l, click](controls::TNavigateBtn b) {
        if (std::exchange(navigatorActing_, false))
            --runDepth_;
        Run([&] { (l->*click)(static_cast<B>(b)); });
    };
    navigator->OnActionError = [this](const std::exception& e) {
        if (std::exchange(navigatorActing_, false))
            --runDepth_;
        userInterface_->ShowMessage(e.what(), "Error", data::MessageIcon::Stop);
        Run([] {});
    };
}

void TQueryPage::ConnectGrid(QTableView* grid, TFcDBGridModel* model, Navigator which)
{
    grid->setModel(model);
    grid->setItemDelegate(new controls::TFcGridTextDelegate(grid));
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, model, which](const QModelIndex& current) {
                if (showing_ || !current.isValid())
                    return;
                Run([&] { logic_->MoveTo(which, model->RecNoOf(current.row())); });
            });
    if (which != Navigator::Jobs && which != Navigator::Crews)
        return;
    // Return ends the typing of a row and posts it, and so does the focus
    // leaving the grid; Tab and Escape leave the row typed, as it stands.
    connect(grid->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this, grid, model](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
                const QWidget* focus = QApplication::focusWidget();
                const bool left = hint == QAbstractItemDelegate::NoHint && focus != grid
                    && !grid->isAncestorOf(focus);
                if (hint == QAbstractItemDelegate::RevertModelCache && EscapeLeavesNewRow(grid, model))
                    return;
                if (model->HasTyped() && hint == QAbstractItemDelegate::SubmitModelCache) {
                    // Return in a cell: the user is still in its row.
                    const QScopedValueRollback<QTableView*> staying(returnedIn_, grid);
                    Run([] {});
                } else if (model->HasTyped() && left) {
                    Run([] {});
                }
            });
}

void TQueryPage::ShowGrid(QTableView* grid, TFcDBGridModel* model)
{
    // A reload would put the record's text back into a cell being typed in.
    if (Typing(grid))
        return;
    model->Reload();
    // At its end (after Last) the view still stands on its last record.
    const int row = model->CurrentRow();
    if (row >= 0) {
        // The current cell keeps its column: a click on a rate stays on the rate.
        const QModelIndex cell = model->index(row, std::max(grid->currentIndex().column(), 0));
        if (cell != grid->currentIndex()) {
            if (grid->isVisible())
                grid->setCurrentIndex(cell);
            else
                MoveQuietly(grid, cell);
        }
        grid->scrollTo(cell);
    } else {
        grid->clearSelection();
    }
}

void TQueryPage::ShowControls()
{
    if (!logic_)
        return;
    showing_ = true;
    const query::QueryControls& c = logic_->Controls();
    const query::SelectControlState& s = c.Select;
    const query::RestrictionBoxes& b = c.Boxes;
    ShowChecked(ui->RestrictTasksToCrew, b.RestrictTasksToCrew);
    ShowChecked(ui->RestrictByDate, b.RestrictByDate);
    ShowChecked(ui->RestrictToCustomer, b.RestrictToCustomer);
    ShowChecked(ui->RestrictToSelectedStatus, b.RestrictToSelectedStatus);
    ShowChecked(ui->RestrictToActive, b.RestrictToActive);
    for (controls::TFcCheckBox* box :
         {ui->RestrictTasksToCrew, ui->RestrictByDate, ui->RestrictToCustomer, ui->RestrictToSelectedStatus})
        box->setEnabled(s.RestrictionBoxes);
    ui->TaskStartDate->setDate(ToQDate(c.Pickers.Start));
    ui->TaskEndDate->setDate(ToQDate(c.Pickers.End));
    for (QWidget* w : std::initializer_list<QWidget*>{ui->Today, ui->ThisWeek, ui->ThisMonth,
                                                      ui->TaskStartDate, ui->TaskEndDate})
        w->setEnabled(c.DateControlsEnabled);
    ui->UpDownDay->setEnabled(c.UpDownDay);
    ui->UpDownWeek->setEnabled(c.UpDownWeek);
    ui->UpDownMonth->setEnabled(c.UpDownMonth);
    if (c.TaskStatus >= 0 && c.TaskStatus < ui->TaskStatus->Count())
        ShowChoice(ui->TaskStatus, c.TaskStatus);
    ui->TaskStatus->setEnabled(s.TaskStatus);
    // Until the custom-field window is there to search with, the button waits.
    ui->SearchCustom->setEnabled(s.SearchCustom);

    ui->CustomerGrid->setEnabled(s.CustomerGrid);
    ui->CustomerNavigator->setEnabled(s.CustomerNavigator && !readOnly_);
    ui->JobsGrid->setEnabled(s.JobsGrid);
    ui->JobsNavigator->setEnabled(s.JobsNavigator);
    ui->CrewsGrid->setEnabled(s.CrewsGrid);
    ui->CrewsNavigator->setEnabled(s.CrewsNavigator);
    ui->TasksNavigator->setEnabled(c.TasksNavigatorEnabled);
    ui->TasksNavigator->setVisible(c.TasksNavigatorShown);
    // The moves always; Insert and Delete as the page allows them.
    const auto buttons = [](bool insert, bool remove) {
        controls::TButtonSet set =
            controls::NavButtons({controls::nbFirst, controls::nbPrior, controls::nbNext, controls::nbLast});
        if (insert)
            set |= controls::NavButtons({controls::nbInsert});
        if (remove)
            set |= controls::NavButtons({controls::nbDelete});
        return set;
    };
    ui->CustomerNavigator->SetVisibleButtons(buttons(false, !readOnly_));
    ui->JobsNavigator->SetVisibleButtons(buttons(!readOnly_, !readOnly_));
    ui->TasksNavigator->SetVisibleButtons(buttons(s.TasksNavigatorInsert && !readOnly_, !readOnly_));
    ui->CrewsNavigator->SetVisibleButtons(buttons(s.CrewsNavigatorInsert && !c.CrewsNavigatorByTask && !readOnly_,
                                                  !c.CrewsNavigatorByTask && !readOnly_));
    ui->AddResource->setEnabled(c.AddResource && !readOnly_);
    ui->RemoveResource->setEnabled(c.RemoveResource && !readOnly_);
    ui->ImportFromQM->setEnabled(s.ImportFromQM && !readOnly_);
    ui->ExportToQB->setEnabled(!readOnly_);
    ui->ImportFromQB->setEnabled(s.ImportFromQB && !readOnly_);
    if (c.ResourceDisplay >= 0 && c.ResourceDisplay < ui->ResourceDisplay->Count())
        ShowChoice(ui->ResourceDisplay, c.ResourceDisplay);

    ui->CustomersLabel->setText(QString::fromStdString(c.CustomersLabel));
    ui->JobsLabel->setText(QString::fromStdString(c.JobsLabel));
    ui->TasksLabel->setText(QString::fromStdString(c.TasksLabel));
    ui->CrewsLabel->setText(QString::fromStdString(c.CrewsLabel));
    // A screen reader on a grid hears what the caption above it says of
    // its rows ("No tasks", the customer's jobs), as a sighted user reads it.
    const std::pair<QTableView*, QLabel*> captioned[] = {{ui->CustomerGrid, ui->CustomersLabel},
                                                         {ui->JobsGrid, ui->JobsLabel},
                                                         {ui->TasksGrid, ui->TasksLabel},
                                                         {ui->CrewsGrid, ui->CrewsLabel}};
    for (const auto& [grid, label] : captioned) {
        if (grid->accessibleDescription() != label->text())
            grid->setAccessibleDescription(label->text());
    }
    if (QWidget* top = window(); top != this)
        top->setWindowTitle(QString::fromStdString(c.Title));

    ShowGrid(ui->CustomerGrid, customers_);
    ShowGrid(ui->JobsGrid, jobs_);
    ShowGrid(ui->TasksGrid, tasks_);
    ShowGrid(ui->CrewsGrid, crews_);
    showing_ = false;
}

void TQueryPage::ApplyCustomerQuery()
{
    Run([this] { logic_->ApplyCustomerQuery(); }, false);
}

void TQueryPage::ShowResourcesOfTask(std::int32_t chartsId)
{
    Run([&] { logic_->ShowResourcesOfTask(chartsId); }, false);
}

bool TQueryPage::RestrictTasksToCrew() const
{
    return logic_ && logic_->RestrictTasksToCrew();
}

void TQueryPage::ApplyQueryFilters()
{
    Run([this] { logic_->ApplyQueryFilters(); }, false);
}

void TQueryPage::ShowTaskListChanged()
{
    Run([this] { logic_->ShowTaskListChanged(isVisible()); }, false);
}

void TQueryPage::UpdateSelectControls()
{
    Run([this] { logic_->UpdateSelectControls(); }, false);
}

void TQueryPage::ResourceDisplayClick()
{
    Run([this] { logic_->ResourceDisplayClick(); }, false);
}

void TQueryPage::SelectExit()
{
    if (!logic_)
        return;
    for (QTableView* grid : {ui->JobsGrid, ui->CrewsGrid}) {
        const QModelIndex cell = grid->currentIndex();
        if (QWidget* editor = grid->indexWidget(cell))
            grid->itemDelegate()->setModelData(editor, grid->model(), cell);
    }
    PostTyped();
    logic_->TellTypedRowGoneAgain();
    // The next page says its own words as it is shown, after this.
    QTimer::singleShot(0, this, [this] {
        if (logic_)
            logic_->TellTypedRowGoneAgain(true);
    });
    Guard([this] { logic_->SelectExit(); });
}

void TQueryPage::SetJobStatusTexts(const data::JobStatusTexts& texts)
{
    statusTexts_ = texts;
    QStringList items;
    for (int i = 0; i < data::JobStatusTexts::kStatusCount; ++i)
        items << QString::fromStdString(texts.JobStatusName(i));
    SetChoiceItems(ui->TaskStatus, items, QStringLiteral("TaskStatus"));
    if (logic_)
        logic_->SetStatusTexts(texts);
}

void TQueryPage::SetChartSortBy2(int choice)
{
    if (choice >= 0 && choice < ui->ChartSortBy2->Count())
        ShowChoice(ui->ChartSortBy2, choice);
}

void TQueryPage::ApplyReadOnlyAccess(bool readOnly)
{
    readOnly_ = readOnly;
    for (TFcDBGridModel* model : {jobs_, crews_}) {
        if (model)
            model->SetReadOnly(readOnly);
    }
    ShowControls();
}

void TQueryPage::SetTasksGridWidths(bool autoWidth, const std::array<int, 4>& widths)
{
    tasksAutoWidth_ = autoWidth;
    QHeaderView* header = ui->TasksGrid->horizontalHeader();
    header->setStretchLastSection(false);
    // Filling the grid, the first column takes what the other three leave
    // at the widths they have: the widths of a layout that filled it were
    // never the user's (a start column of 75, an end column of none).
    for (int i = 0; i < 4 && i < header->count(); ++i) {
        header->setSectionResizeMode(i, QHeaderView::Interactive);
        if (i == 0 || !autoWidth)
            header->resizeSection(i, widths[i]);
    }
    tasksFirstWidth_ = widths[0];
    FitTasksGridFirstColumn();
}

std::array<int, 4> TQueryPage::TasksGridWidths() const
{
    std::array<int, 4> widths{};
    const QHeaderView* header = ui->TasksGrid->horizontalHeader();
    for (int i = 0; i < 4 && i < header->count(); ++i)
        widths[i] = header->sectionSize(i);
    return widths;
}

// Half the grid for the name and the rate each, less room for a third narrow column.
void TQueryPage::SizeCrewsGridColumns()
{
    QHeaderView* header = ui->CrewsGrid->horizontalHeader();
    const std::array<int, 3> widths = query::CrewsGridWidths(ui->CrewsGrid->width());
    for (int i = 0; i < header->count() && i < static_cast<int>(widths.size()); ++i)
        header->resizeSection(i, widths[i]);
}

// The first column takes what the other three leave of the grid, but never
// less than its own width: a grid too narrow for all four scrolls instead of
// squeezing the description to a sliver.
void TQueryPage::FitTasksGridFirstColumn()
{
    QHeaderView* header = ui->TasksGrid->horizontalHeader();
    if (!tasksAutoWidth_ || header->count() == 0)
        return;
    int others = 0;
    for (int i = 1; i < header->count(); ++i)
        others += header->sectionSize(i);
    const bool room = ui->TasksGrid->viewport()->width() - others >= tasksFirstWidth_;
    header->setSectionResizeMode(0, room ? QHeaderView::Stretch : QHeaderView::Interactive);
    if (!room)
        header->resizeSection(0, tasksFirstWidth_);
}

bool TQueryPage::TabLeavesGrid(QObject* watched, QKeyEvent* key)
{
    auto* grid = qobject_cast<QTableView*>(watched);
    if (!grid || !grid->tabKeyNavigation() || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    const bool back = key->key() == Qt::Key_Backtab;
    if (!back && key->key() != Qt::Key_Tab)
        return false;
    // The view's own Tab goes on to the next row and starts again at the top,
    // so no key would take the focus out of a grid of two rows, and tabbing
    // away would change the current record. Tab moves along the current row's
    // cells and from its last one (its first one going back) to the next control.
    const QAbstractItemModel* model = grid->model();
    const QModelIndex current = grid->currentIndex();
    if (model && current.isValid()) {
        int edgeColumn = back ? 0 : model->columnCount() - 1;
        while (edgeColumn >= 0 && edgeColumn < model->columnCount() && grid->isColumnHidden(edgeColumn))
            edgeColumn += back ? 1 : -1;
        if (current.column() != edgeColumn)
            return false;
    }
    grid->setTabKeyNavigation(false);
    QKeyEvent again(key->type(), key->key(), key->modifiers(), key->text());
    QCoreApplication::sendEvent(grid, &again);
    grid->setTabKeyNavigation(true);
    return true;
}

bool TQueryPage::TaskInsertOffered() const
{
    const TFcDBNavigator* navigator = ui->TasksNavigator;
    const QWidget* insert = navigator->Button(controls::nbInsert);
    return navigator->isVisible() && navigator->isEnabled() && insert->isVisibleTo(navigator)
        && insert->isEnabled();
}

// Escape on the row + just added, its name still the one the program
// proposed: the user left the new row, which is not kept.
bool TQueryPage::EscapeLeavesNewRow(QTableView* grid, TFcDBGridModel* model)
{
    const Navigator which = grid == ui->JobsGrid ? Navigator::Jobs : Navigator::Crews;
    const std::optional<std::uint32_t> newRow = logic_ ? logic_->UnnamedNewRow(which) : std::nullopt;
    const QModelIndex current = grid->currentIndex();
    if (!newRow || !current.isValid() || model->RecNoOf(current.row()) != *newRow)
        return false;
    bool dropped = false;
    Run([&] { dropped = logic_->DropUnnamedNewRow(which); });
    return dropped;
}

bool TQueryPage::eventFilter(QObject* watched, QEvent* event)
{
    if (logic_ && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape
        && !(static_cast<QKeyEvent*>(event)->modifiers() & ~Qt::KeypadModifier)) {
        if (watched == ui->JobsGrid && !Typing(ui->JobsGrid) && EscapeLeavesNewRow(ui->JobsGrid, jobs_))
            return true;
        if (watched == ui->CrewsGrid && !Typing(ui->CrewsGrid) && EscapeLeavesNewRow(ui->CrewsGrid, crews_))
            return true;
    }
    if (watched == ui->TasksGrid->viewport() && event->type() == QEvent::Resize)
        FitTasksGridFirstColumn();
    if (event->type() == QEvent::KeyPress && TabLeavesGrid(watched, static_cast<QKeyEvent*>(event)))
        return true;
    if (logic_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // The navigator takes Insert where it offers a new task; elsewhere the key says why not.
        if (watched == ui->TasksGrid && controls::IsAddKey(*static_cast<QKeyEvent*>(event)) && !TaskInsertOffered()) {
            Run([this] { logic_->TaskInsertRefused(); });
            return true;
        }
        // Enter in a cell being typed in ends the typing; the grid's own Enter refreshes.
        const auto* grid = qobject_cast<QAbstractItemView*>(watched);
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !(grid && Typing(grid))) {
            bool handled = false;
            Run([&] { handled = logic_->EnterKey(); });
            // Without a mouse, Enter on a resource makes it the current
            // task's primary resource, and Enter on a customer shows the
            // customer's page, as a double click on either does.
            if (handled && watched == ui->CrewsGrid)
                Run([this] { host_.CrewsGridDblClick(); });
            if (handled && watched == ui->CustomerGrid)
                Run([this] { host_.CustomerGridDblClick(); });
            if (handled)
                return true;
        }
    }
    if (logic_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        const bool in = event->type() == QEvent::FocusIn;
        query::QueryPageLogic& l = *logic_;
        if (watched == ui->CustomerGrid) {
            if (in)
                l.CustomerGridEnter();
            else
                Run([&] { l.CustomerGridExit(); });
        } else if (watched == ui->TasksGrid) {
            if (in)
                l.TasksGridEnter();
            else
                Guard([&] { l.TasksGridExit(); });
        } else if (watched == ui->CrewsGrid) {
            if (in)
                l.CrewsGridEnter();
            else
                Guard([&] { l.CrewsGridExit(); });
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace tw::app
