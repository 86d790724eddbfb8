// The data-aware controls' costs, in the same run: moving a customers-like
// table of 200 records by Next with 22 bound edits and a bound memo, against
// the hand copying of the same fields into plain edits that the customer
// page did before; and repainting a navigator of ten buttons.

#include "controls/data/fcdbedit.h"
#include "controls/data/fcdbnav.h"
#include "controls/data/fctabledataset.h"
#include "controls/edits/fcedit.h"
#include "controls/edits/fcmemo.h"
#include "benchapplication.h"
#include "platform/db/table.h"
#include "platform/db/tableops.h"

#include <QApplication>
#include <QImage>
#include <QVBoxLayout>
#include <QWidget>

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace tw::controls;
namespace db = tw::db;

constexpr int kCustomers = 200;
// The 22 text fields, each made 40 characters wide below; BM_CustomerNext_HandCopied pairs edit i
// with the name at index i, so the order is the edits' order.
const char* const kFields[] = {"LAST",   "FIRST",   "CONTACT1", "ADDR1", "ADDR2",  "CITY",     "STATE", "POSTAL",
                               "COUNTRY", "PHONE1", "FAX",      "EMAIL1", "CONTACT2", "ADDR3",  "ADDR4", "CITY2",
                               "STATE2", "POSTAL2", "COUNTRY2", "PHONE2", "FAX2",     "EMAIL2"};

// A folder with customers.dbf: the 22 text fields and NOTES, 200 records.
const std::string& Folder()
{
    // Built once, on the first call; every benchmark in the run opens the same folder, and later
    // calls only return its path.
    static const std::string folder = [] {
        // mkdtemp fills in the XXXXXX in place, so the pattern must be a writable array and not a
        // string literal.
        char pattern[] = "/tmp/twdatabenchXXXXXX";
        std::string f = ::mkdtemp(pattern);
        std::vector<db::FieldDef> defs;
        for (const char* name : kFields)
            defs.push_back({name, db::FieldType::Char, 40, 0});
        defs.push_back({"NOTES", db::FieldType::Memo, 0, 0});
        db::CreateTable(f, "customers", defs);
        db::Table t;
        t.setFolder(f);
        t.setTableName("customers");
        t.open();
        db::WriteBatch batch;
        for (int i = 0; i < kCustomers; ++i) {
            t.append();
            for (const char* name : kFields)
                t.fieldByName(name).setAsString(std::string(name) + " of customer " + std::to_string(i));
            // The memo holds two lines and the record's number, so no two records have the same
            // notes.
            t.fieldByName("NOTES").setAsString("Side gate is open.\nRing first. " + std::to_string(i));
            t.post();
        }
        batch.commit();
        // The cleanup calls Folder() again, which by exit only returns the path already built.
        std::atexit([] { std::filesystem::remove_all(Folder()); });
        return f;
    }();
    return folder;
}

void Open(db::Table& t)
{
    t.setFolder(Folder());
    t.setTableName("customers");
    t.open();
}

// One Next, wrapping to the first record at the end (the wrap is rare).
void Next(db::Table& t)
{
    t.next();
    // At 200 records, every 200th iteration also pays the first() of the wrap.
    if (t.eof())
        t.first();
}

// Each of the 22 TFcDBEdit controls and the TFcDBMemo is bound by field name to one TDataSource
// over the open table.
void BM_CustomerNext_BoundEdits(benchmark::State& state)
{
    bench::App();
    db::Table t;
    Open(t);
    TTableDataSet data(t);
    TDataSource source;
    source.SetDataSet(&data);
    QWidget page;
    auto* layout = new QVBoxLayout(&page);
    for (const char* name : kFields) {
        auto* e = new TFcDBEdit(&page);
        e->SetDataSource(&source);
        e->SetDataField(QLatin1String(name));
        layout->addWidget(e);
    }
    auto* notes = new TFcDBMemo(&page);
    notes->SetDataSource(&source);
    notes->SetDataField(QStringLiteral("NOTES"));
    layout->addWidget(notes);
    // Only the move is timed: the bound controls' work counts only as far as it happens inside the
    // call to Next.
    for (auto _ : state)
        Next(t);
    // Reading the memo after the loop keeps its last text as a used result.
    benchmark::DoNotOptimize(notes->toPlainText());
}
BENCHMARK(BM_CustomerNext_BoundEdits)->Unit(benchmark::kMicrosecond);

void BM_CustomerNext_HandCopied(benchmark::State& state)
{
    bench::App();
    db::Table t;
    Open(t);
    QWidget page;
    auto* layout = new QVBoxLayout(&page);
    std::vector<TFcEdit*> edits;
    for (const char* name : kFields) {
        (void)name;
        edits.push_back(new TFcEdit(&page));
        layout->addWidget(edits.back());
    }
    auto* notes = new TFcMemo(&page);
    layout->addWidget(notes);
    // All 22 fields and the memo are copied by hand inside the timed loop, to set against the
    // bound case's cost per Next.
    for (auto _ : state) {
        Next(t);
        for (std::size_t i = 0; i < edits.size(); ++i)
            edits[i]->setText(QString::fromStdString(t.fieldByName(kFields[i]).asString()).trimmed());
        notes->setPlainText(QString::fromStdString(t.fieldByName("NOTES").asString()));
        // Clearing the modified flag after each fill is part of the copied cost.
        notes->document()->setModified(false);
    }
    benchmark::DoNotOptimize(notes->toPlainText());
}
BENCHMARK(BM_CustomerNext_HandCopied)->Unit(benchmark::kMicrosecond);

void BM_NavigatorRepaint(benchmark::State& state)
{
    bench::App();
    db::Table t;
    Open(t);
    // The navigator is bound with the table already moved one record past the first.
    t.next();
    TTableDataSet data(t);
    TDataSource source;
    source.SetDataSet(&data);
    TFcDBNavigator nav;
    nav.SetDataSource(&source);
    nav.resize(240, 25);
    nav.show();
    QApplication::processEvents();
    // The image matches the navigator's 240 x 25, so each render covers the whole control.
    QImage image(240, 25, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        nav.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_NavigatorRepaint)->Unit(benchmark::kMicrosecond);

}  // namespace
