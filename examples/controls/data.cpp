// The data-aware controls on one page, over a small table made in a
// temporary folder: a navigator with every button, bound edits (one in
// capitals, a money field shown with its sign), a bound memo, and the same
// navigator's glyphs drawn disabled. Type into an edit: the table edits;
// Post or a move writes the record, Escape or Cancel drops the typing.
//
//   controls_data_example                      the page in a window
//   controls_data_example --screenshot FILE    writes the page to FILE and quits

#include "controls/data/fcdbedit.h"
#include "controls/data/fcdbnav.h"
#include "controls/data/fctabledataset.h"
#include "controls/foundation/fcthemesrv.h"
#include "examplepage.h"
#include "platform/db/table.h"
#include "platform/db/tableops.h"

#include <QApplication>
#include <QTemporaryDir>

using namespace tw::controls;
using tw::examples::Heading;
using tw::examples::Note;
namespace db = tw::db;

namespace {

void MakeTable(const QString& folder)
{
    db::CreateTable(folder.toStdString(), "customers",
                    {{"LAST", db::FieldType::Char, 30, 0},
                     {"CITY", db::FieldType::Char, 30, 0},
                     {"STATE", db::FieldType::Char, 15, 0},
                     {"BALANCE", db::FieldType::Float, 0, 0},
                     {"NOTES", db::FieldType::Memo, 0, 0}});
    db::Table t;
    t.setFolder(folder.toStdString());
    t.setTableName("customers");
    t.open();
    const struct {
        const char *last, *city, *state;
        double balance;
        const char* notes;
    } rows[] = {{"Ames", "Millbrook", "VT", 1250.5, "Side gate is always open.\nPrefers morning visits."},
                {"Brook", "Stonehill", "NH", 310, "Call before coming round."},
                {"Cole", "Riverton", "ME", 0, ""}};
    for (const auto& r : rows) {
        t.append();
        t.fieldByName("LAST").setAsString(r.last);
        t.fieldByName("CITY").setAsString(r.city);
        t.fieldByName("STATE").setAsString(r.state);
        t.fieldByName("BALANCE").setAsFloat(r.balance);
        t.fieldByName("NOTES").setAsString(r.notes);
        t.post();
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    tw::examples::UseClassicLooks(app);

    QTemporaryDir dir;
    MakeTable(dir.path());
    db::Table table;
    table.setFolder(dir.path().toStdString());
    table.setTableName("customers");
    table.open();
    TTableDataSet data(table);
    TDataSource source;
    source.SetDataSet(&data);
    data.FieldByName("BALANCE").SetCurrency(true);

    QWidget page;
    tw::examples::PrepareClassicPage(page, QStringLiteral("Component library: data-aware controls"));
    page.setFixedSize(520, 330);

    Heading(&page, 10, 10, "Navigator (every button, bound to the table)");
    auto* nav = new TFcDBNavigator(&page);
    nav->setGeometry(10, 32, 240, 25);
    nav->SetDataSource(&source);
    nav->SetConfirmDelete(false);
    Note(&page, 260, 38, "First and Prior are off at the first record");

    Heading(&page, 10, 72, "Bound edits");
    const struct {
        const char* label;
        const char* field;
        int y;
    } edits[] = {{"Last name", "LAST", 94}, {"City", "CITY", 120}, {"State", "STATE", 146}, {"Balance", "BALANCE", 172}};
    TFcDBEdit* state = nullptr;
    for (const auto& e : edits) {
        Note(&page, 10, e.y + 4, e.label);
        auto* edit = new TFcDBEdit(&page);
        edit->setGeometry(80, e.y, 170, 21);
        edit->SetDataSource(&source);
        edit->SetDataField(QLatin1String(e.field));
        if (QLatin1String(e.field) == QLatin1String("STATE"))
            state = edit;
    }
    state->SetCharCase(ecUpperCase);
    Note(&page, 260, 150, "upper case");
    Note(&page, 260, 176, "display text; the edit text shows while focused");

    Heading(&page, 10, 206, "Bound memo");
    auto* memo = new TFcDBMemo(&page);
    memo->setGeometry(10, 228, 240, 60);
    memo->SetDataSource(&source);
    memo->SetDataField(QStringLiteral("NOTES"));
    Note(&page, 10, 300, "Read-only until typing puts the table into edit mode");

    Heading(&page, 260, 206, "The glyphs, enabled and disabled");
    for (int i = 0; i < kNavigateButtonCount; ++i) {
        auto* glyph = new QLabel(&page);
        // Fuchsia is the see-through colour: the page's colour shows there.
        QImage image = TFcDBNavigator::BuiltInGlyph(static_cast<TNavigateBtn>(i));
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) == qRgb(255, 0, 255))
                    image.setPixel(x, y, qRgb(212, 208, 200));
        glyph->setPixmap(QPixmap::fromImage(image));
        glyph->setGeometry(260 + (i % 5) * 48, 230 + (i / 5) * 24, 40, 18);
    }

    return tw::examples::ShowOrSaveScreenshot(app, page);
}
