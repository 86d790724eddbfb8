// Next and Prior on the Customer details tab of the real main window, timed
// as the user waits: from the click on the navigator's button to the page
// repainted, on the sample schedule grown to 50 and to 5,000 customers (the
// sample's nine and copies of its first, by name among them). The Add /
// Edit / Query page, hidden behind, holds every customer in its grid, as
// after a start. A move must cost the same whatever the number of
// customers. "shows" and "decodes" count the page's fillings and photo
// decodes of one move, "heard" the bound edits' data-change notifications
// of one move, over all of them.
#include <benchmark/benchmark.h>

#include "app/features/allfeatures.h"
#include "app/mainscreen.h"
#include "controls/data/fcdbedit.h"
#include "controls/data/fcdbnav.h"
#include "customers/customerpage.h"
#include "data/services/estimatedata.h"
#include "platform/db/table.h"
#include "sampleschedule.h"
#include "testapplication.h"

#include <QCoreApplication>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tw::app {
namespace {

// Copies of the customers view's first customer (Ames, with her photo left
// out), named "Copy 0001, Helen" on, written in one batch.
void AddCustomers(TMainScreen& window, int copies)
{
    data::TEstimateData& d = window.Session().Data();
    db::Table& customers = d.CustomersTable3;
    customers.refresh();
    customers.first();
    std::vector<db::Value> values;
    for (int f = 0; f < customers.fieldCount(); ++f)
        values.push_back(customers.field(f).value());
    db::WriteBatch batch;
    for (int i = 1; i <= copies; ++i) {
        customers.append();
        for (int f = 0; f < customers.fieldCount(); ++f)
            if (customers.field(f).type() != db::FieldType::Binary)
                customers.field(f).setValue(values[static_cast<std::size_t>(f)]);
        char last[16];
        std::snprintf(last, sizeof last, "Copy %04d", i);
        customers.fieldByName("CID").setAsInteger(900000 + i);
        customers.fieldByName("LAST").setAsString(last);
        customers.fieldByName("NAME").setAsString(std::string(last) + ", "
                                                  + customers.fieldByName("FIRST").asString());
        customers.fieldByName("PHOTO").setAsBoolean(false);
        customers.post();
    }
    batch.commit();
    for (db::Table* t : {&d.CustomersTable, &d.CustomersTable2})
        t->refresh();
}

struct OpenCustomers {
    explicit OpenCustomers(int count)
    {
        window = std::make_unique<TMainScreen>();
        window->StartTimer();
        examples::FillSampleSchedule(*window, EncodeDate(2026, 12, 7));
        AddCustomers(*window, count - 9);
        window->resize(1100, 760);
        window->TabControl()->setCurrentIndex(TMainScreen::CustomerTabPage);
        window->show();
        window->StartClock()->stop();
        // The hidden query page's grids hold what a start gives them.
        window->Features().Query->ApplyCustomerQuery();
        QCoreApplication::processEvents();
        page = window->Features().Customers->Page();
        navigator = page->findChild<controls::TFcDBNavigator*>(QStringLiteral("CustomerNavigator2"));
        for (auto* edit : page->findChildren<controls::TFcDBEdit*>()) {
            controls::TFieldDataLink& link = edit->DataLink();
            link.OnDataChange = [this, show = link.OnDataChange] {
                ++heard;
                show();
            };
        }
        Click(controls::nbFirst);
    }
    ~OpenCustomers()
    {
        window->Session().Flags.NoAutoBackup = true;  // the shutdown is not what is measured
        window->FormDestroy();
        window.reset();
    }
    // A click on the button, and the window repainted after it.
    void Click(controls::TNavigateBtn button)
    {
        QWidget* b = navigator->Button(button);
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
        QCoreApplication::processEvents();
    }

    testing::ApplicationInUse application;
    testing::FreshUser user;
    testing::Recorder recorder;
    std::unique_ptr<TMainScreen> window;
    TCustomerPage* page = nullptr;
    controls::TFcDBNavigator* navigator = nullptr;
    long heard = 0;
};

OpenCustomers& CustomersOfCount(int count)
{
    static std::map<int, std::unique_ptr<OpenCustomers>> opened;
    if (opened.count(count) == 0) {
        opened.clear();  // one window at a time
        opened[count] = std::make_unique<OpenCustomers>(count);
        std::atexit([] { opened.clear(); });
    }
    return *opened[count];
}

// Next and Prior by turns between the first customer, who has a photo, and
// the second, so that every click moves and every other decodes a photo.
void BM_CustomerNext(benchmark::State& state)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    OpenCustomers& c = CustomersOfCount(static_cast<int>(state.range(0)));
    const TCustomerPage::ShowCounts before = c.page->Shown();
    const long heardBefore = c.heard;
    bool next = true;
    for (auto _ : state) {
        c.Click(next ? controls::nbNext : controls::nbPrior);
        next = !next;
    }
    const auto perMove = [&](double n) { return n / static_cast<double>(state.iterations()); };
    state.counters["customers"] =
        static_cast<double>(c.window->Session().Data().CustomersTable.recordCount());
    state.counters["shows"] = perMove(c.page->Shown().Customer - before.Customer);
    state.counters["decodes"] = perMove(c.page->Shown().PhotoDecodes - before.PhotoDecodes);
    state.counters["heard"] = perMove(static_cast<double>(c.heard - heardBefore));
}
BENCHMARK(BM_CustomerNext)->Arg(50)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(20);

// A start of the program on the sample schedule whose first customer's notes
// are empty (0) or a memo of 60 MB (a pasted log, stored whole with its end
// mark), to the first view of Customer details: from the main window made to
// the page painted after the start-up, which opens the schedule and moves
// over the customers. The memo shows 100,000 characters, whatever its length.
// "memo_MB" is the notes' size.
struct UserWithNotes {
    explicit UserWithNotes(int megabytes)
    {
        TMainScreen window;
        window.StartTimer();
        examples::FillSampleSchedule(window, EncodeDate(2026, 12, 7));
        db::Table& customers = window.Session().Data().CustomersTable2;
        customers.first();
        if (megabytes > 0) {
            const std::string visit = "Visit: hedge cut back, beds weeded, gate latch oiled. ";
            std::string notes;
            notes.reserve(static_cast<std::size_t>(megabytes) << 20);
            while (notes.size() + visit.size() < (static_cast<std::size_t>(megabytes) << 20))
                notes += visit;
            customers.edit();
            customers.fieldByName("NOTES").setAsString(notes);
            customers.post();
        }
        window.Session().Flags.NoAutoBackup = true;
        window.FormDestroy();
    }
    testing::ApplicationInUse application;
    testing::FreshUser user;
    testing::Recorder recorder;
};

void BM_StartToCustomerDetails(benchmark::State& state)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const int megabytes = static_cast<int>(state.range(0));
    static std::map<int, std::unique_ptr<UserWithNotes>> users;
    if (users.count(megabytes) == 0) {
        users.clear();
        users[megabytes] = std::make_unique<UserWithNotes>(megabytes);
        std::atexit([] { users.clear(); });
    }
    for (auto _ : state) {
        auto window = std::make_unique<TMainScreen>();
        window->resize(1100, 760);
        window->StartTimer();
        window->TabControl()->setCurrentIndex(TMainScreen::CustomerTabPage);
        window->show();
        window->StartClock()->stop();
        QCoreApplication::processEvents();
        window->Features().Customers->Page()->repaint();
        state.PauseTiming();
        window->Session().Flags.NoAutoBackup = true;
        window->FormDestroy();
        window.reset();
        state.ResumeTiming();
    }
    state.counters["memo_MB"] = megabytes;
}
BENCHMARK(BM_StartToCustomerDetails)->Arg(0)->Arg(60)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace tw::app
