// The start-up's reads of the settings tables and the shutdown's write, on
// the program folder's own new tables, without a window.
#include "session/startuptables.h"
#include "data/services/tablecreation.h"
#include "platform/datetime/localetexts.h"
#include "platform/db/table.h"
#include "testfolder.h"

#include <gtest/gtest.h>

namespace tw::app {
namespace {

// SetUp creates the folder, lets CreateMissingProgramTables build the program tables, and opens
// three of them by file name. company_ is never opened. StartMoment 46000.5 is a day count whose
// fraction is the time of day, as the checks of +7 days and of 15/(24*60) below assume.
class StartupTablesTest : public testing::TestFolder {
protected:
    void SetUp() override
    {
        TestFolder::SetUp();
        std::filesystem::create_directories(dir_);
        data::CreateMissingProgramTables(dir_.string());
        for (auto [table, file] : {std::pair{&params_, "params.dbf"}, std::pair{&qbSetup_, "qbsetup.dbf"},
                                   std::pair{&email_, "eparams.dbf"}}) {
            table->setFolder(dir_.string());
            table->setTableName(file);
            table->open();
        }
        flags_.StartMoment = 46000.5;
    }

    // Both build new objects from the fixture's members on every call.
    SettingsTables Tables() { return {params_, qbSetup_, email_, company_}; }
    StartupSettingsTables Store() { return {Tables(), state_, settings_, chart_, flags_}; }

    db::Table params_, qbSetup_, email_, company_;  // no company record: the table stays closed
    data::MainScreenState state_;
    RunSettings settings_;
    ChartState chart_;
    RunFlags flags_;
};

// The shutdown stores the settings set above along with page, customer 17, schedule item 23 and
// resource 5. A second StartupSettingsTables with fresh state objects then reads them back. The
// task period is not among them: it runs from StartMoment for seven days.
TEST_F(StartupTablesTest, WhatTheShutdownSavesTheNextStartReadsBack)
{
    state_.HelpLevel = 1;
    state_.HintMode = 3;
    state_.HintDetail = false;
    state_.ReadOnlyCopy = true;
    state_.AverageRate = 42.5;
    settings_.SetupChoice1 = 2;
    settings_.SetupChoice2 = 4;
    settings_.RestrictCustomer = true;
    chart_.ChartSortBy = 3;
    chart_.ChartStartAt = 46010.25;
    chart_.ChartEndAt = 46040.75;
    Store().SaveRunSettings(CalendarPage, 17, 23, 5);

    data::MainScreenState state;
    RunSettings settings;
    ChartState chart;
    StartupSettingsTables next(Tables(), state, settings, chart, flags_);
    next.ReadFirstSettings();
    next.ReadChartPeriod();
    next.ReadSelectionSettings();
    next.ReadBackupSettings();
    next.ReadSortChoice();
    EXPECT_EQ(state.HelpLevel, 1);
    EXPECT_EQ(state.HintMode, 3);
    EXPECT_FALSE(state.HintDetail);
    EXPECT_TRUE(state.ReadOnlyCopy);
    EXPECT_DOUBLE_EQ(state.AverageRate, 42.5);
    EXPECT_EQ(state.CurrentResourceId, 5);
    EXPECT_EQ(settings.SetupChoice1, 2);
    EXPECT_EQ(settings.SetupChoice2, 4);
    EXPECT_TRUE(settings.RestrictCustomer);
    EXPECT_EQ(settings.SavedPage, CalendarPage);
    EXPECT_EQ(settings.SavedCustomerId, 17);
    EXPECT_EQ(settings.SavedScheduleItemId, 23);
    EXPECT_EQ(chart.ChartSortBy, 3);
    EXPECT_DOUBLE_EQ(chart.ChartStartAt, 46010.25);
    EXPECT_DOUBLE_EQ(chart.ChartEndAt, 46040.75);
    EXPECT_DOUBLE_EQ(chart.TaskStartDate, flags_.StartMoment);
    EXPECT_DOUBLE_EQ(chart.TaskEndDate, flags_.StartMoment + 7);
}

// On the new blank record, the chart period is StartMoment to StartMoment plus 15 minutes, which
// is 15/(24*60) of a day. The job status list comes out as the six default texts.
TEST_F(StartupTablesTest, ABlankRecordGivesTheDefaults)
{
    StartupSettingsTables store = Store();
    store.ReadChartPeriod();
    store.ReadJobStatusTexts();
    store.ReadEmailSettings();
    EXPECT_DOUBLE_EQ(chart_.ChartStartAt, flags_.StartMoment);
    EXPECT_DOUBLE_EQ(chart_.ChartEndAt, flags_.StartMoment + 15.0 / (24 * 60));
    EXPECT_EQ(settings_.JobStatusTexts,
              (QStringList{"Awarded", "Closed", "In progress", "None", "Not awarded", "Pending"}));
    // A port of 0 is no port: the default is stored for the next start.
    EXPECT_EQ(settings_.Email.SmtpPort, 25);
    email_.first();
    EXPECT_EQ(email_.fieldByName("EMAILPRT").asInteger(), 25);
    // Without the company's table the mode stays as it is.
    state_.WorkCalendarMode = 1;
    EXPECT_EQ(store.ReadWorkCalendarMode(), 1);
    EXPECT_EQ(store.StoredPassword(), "");
}

// Only whole days count. For 5.9 the stored date is trunc(46000.5) - trunc(5.9) = 46000 - 5 =
// 45995, so it is not due, just like 5. Six days is due, and a first run is due even one day after
// a rebuild.
TEST_F(StartupTablesTest, TheIndexesAreRebuiltEveryFewDaysAndOnAFirstRun)
{
    const struct {
        double daysSinceReindex;
        bool firstRun;
        bool due;
    } kCases[] = {
        {1, false, false}, {5, false, false}, {5.9, false, false}, {6, false, true}, {1, true, true}};
    for (const auto& c : kCases) {
        params_.first();
        params_.edit();
        params_.fieldByName("RIDATE1").setAsDate(std::trunc(flags_.StartMoment)
                                                 - std::trunc(c.daysSinceReindex));
        params_.post();
        state_.FirstRun = c.firstRun;
        EXPECT_EQ(Store().ReindexDue(), c.due) << c.daysSinceReindex << " days, first run " << c.firstRun;
    }
}

// The first run creates the installer's backup folder and stores it. A later object with fresh
// state then reads back both the backup folder and the restore folder.
TEST_F(StartupTablesTest, AFirstRunStoresTheInstallersBackupFolderAndCreatesIt)
{
    state_.FirstRun = true;
    state_.RestoreFolder = (dir_ / "Restore").string();
    settings_.FirstRunPaths.Backups = (dir_ / "Backups").string();
    Store().SetUpBackupFolders();
    EXPECT_TRUE(std::filesystem::is_directory(dir_ / "Backups"));

    data::MainScreenState later;
    StartupSettingsTables(Tables(), later, settings_, chart_, flags_).SetUpBackupFolders();
    EXPECT_EQ(later.BackupFolder, (dir_ / "Backups").string());
    EXPECT_EQ(later.RestoreFolder, (dir_ / "Restore").string());
}

// The page format code is two per size plus one for landscape; any
// orientation but portrait is landscape, and an unknown size keeps the code.
TEST_F(StartupTablesTest, PageFormatCodeFromSizeAndOrientation)
{
    // On size 0 to 2, the code is 2 × size plus 1 when orientation is not 0. For example, size 2
    // with orientation 7 gives 4 + 1 = 5. Sizes 3 and -1 leave the preset 9.
    const struct { int size, orientation, code; } cases[] = {
        {0, 0, 0}, {0, 1, 1}, {1, 0, 2}, {1, 1, 3}, {2, 0, 4}, {2, 1, 5},
        {1, 2, 3}, {2, 7, 5}, {0, -1, 1},
        {3, 0, 9}, {-1, 1, 9},  // unknown sizes keep the code before
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "size " << c.size << ", orientation " << c.orientation);
        // Appends a record if the table has none; otherwise edits the one that is there.
        if (params_.isEmpty())
            params_.append();
        else
            params_.edit();
        params_.fieldByName("PAPERSZ").setAsInteger(c.size);
        params_.fieldByName("PAPERO").setAsInteger(c.orientation);
        params_.post();
        settings_.PaperCode = 9;
        Store().ReadPageFormat();
        EXPECT_EQ(settings_.PaperCode, c.code);
    }
}

// A new user who never chose a page format prints on the paper of their
// country: Letter in the United States and Canada, A4 in most others. A
// choice once made is kept whatever the locale.
TEST_F(StartupTablesTest, APageFormatNeverChosenIsTheLocalesUsualPaper)
{
    // The current locale's name is saved first so it can be pinned back at the end.
    const std::string pinned = locale::Formats().name;
    const struct { const char* locale; int size, code; } cases[] = {
        {"en_US", 0, 0}, {"en_CA", 0, 0}, {"fr_CA", 0, 0}, {"es_MX", 0, 0},
        {"en_GB", 2, 4}, {"de_DE", 2, 4}, {"fr_FR", 2, 4}, {"en_AU", 2, 4},
    };
    ASSERT_FALSE(params_.isEmpty()) << "the program folder's new settings record";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        locale::PinLocale(c.locale);
        settings_.PaperCode = 9;
        Store().ReadPageFormat();
        // A record with no choice gets size 0 and code 0 in the first four locales, and size 2 and
        // code 2 × 2 = 4 in the rest.
        EXPECT_EQ(settings_.PaperSize, c.size);
        EXPECT_EQ(settings_.PaperCode, c.code);
    }
    // Once PAPERSZ is written as 0, en_GB no longer moves the format to size 2.
    params_.first();
    params_.edit();
    params_.fieldByName("PAPERSZ").setAsInteger(0);
    params_.post();
    locale::PinLocale("en_GB");
    Store().ReadPageFormat();
    EXPECT_EQ(settings_.PaperCode, 0) << "Letter, as chosen";
    locale::PinLocale(pinned);
}

}  // namespace
}  // namespace tw::app
