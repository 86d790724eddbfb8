// The entry controls on one page: date and time edits with their drop-down
// calendar and clock, numeric and spin edits, the spinner, masked, expanding
// and colour edits, the clock face on its own and a button that opens the
// lookup dialog.
//
//   controls_entry_example                      the page in a window
//   controls_entry_example --screenshot FILE    writes the page to FILE and quits

#include "controls/entry/fcdatetimeedit.h"
#include "controls/entry/fcentryedits.h"
#include "controls/entry/fclookup.h"
#include "controls/entry/fcnumericedit.h"
#include "controls/entry/fcspinedit.h"
#include "controls/entry/fctimepicker.h"
#include "controls/foundation/fcthemesrv.h"
#include "examplepage.h"
#include "platform/datetime/localetexts.h"

#include <QApplication>
#include <QPushButton>

using namespace tw::controls;
using tw::EncodeDate;
using tw::EncodeTime;

using tw::examples::Heading;
using tw::examples::Note;

namespace {

// Builds one fixed-size page of entry controls, each placed at absolute coordinates with a note
// label to its right. main builds the page once and then either shows it or saves it as a picture.
// Each value is set after the options that shape it, such as the maximum or the decimal places.
// The lookup button is the only control wired up beyond construction: each click runs a modal
// dialog and, when a name is chosen, writes it into the note beside the button.
struct EntryPage : QWidget {
    EntryPage()
    {
        tw::examples::PrepareClassicPage(*this, QStringLiteral("Entry controls"));
        resize(640, 440);

        Heading(this, 10, 10, "Dates and times");
        auto* date = new TFcDateTimeEdit(this);
        date->setGeometry(10, 32, 120, 21);
        // A fixed date rather than today's keeps the picture the same on every run; the time below
        // is fixed the same way.
        date->SetDate(EncodeDate(2027, 7, 14));
        Note(this, 140, 35, "Type \"jul 14\", \"0714\" or \"14/7/27\"; Up and + step");
        // This is the same edit class as the date above; only the SetTime call sets it apart.
        auto* time = new TFcDateTimeEdit(this);
        time->setGeometry(10, 60, 120, 21);
        time->SetTime(EncodeTime(9, 30, 0, 0));
        Note(this, 140, 63, "Type \"930\", \"7p\", \"1230 a\"; the button drops a clock");

        Heading(this, 10, 95, "Numbers");
        auto* amount = new TFcNumericEdit(this);
        amount->setGeometry(10, 117, 90, 21);
        amount->SetValue(-1234.5);
        Note(this, 110, 120, "Display format ,0;(,0)");
        auto* percent = new TFcNumericEdit(this);
        percent->setGeometry(10, 145, 90, 21);
        // The maximum is set before the value. By the note, typing above 100 is pulled back only
        // when the focus leaves.
        percent->SetMax(100);
        percent->SetDisplayFormat(QStringLiteral("0 '%'"));
        percent->SetValue(75);
        Note(this, 110, 148, "0 to 100, clamped on leaving");
        auto* spin = new TFcSpinEdit(this);
        spin->setGeometry(10, 173, 70, 21);
        spin->SetValue(42);
        Note(this, 110, 176, "Spin edit 0..100");
        auto* decimals = new TFcSpinEdit(this);
        decimals->setGeometry(10, 201, 70, 21);
        // Integers-only is turned off and two decimals are set before the increment and the value,
        // so 1.75 arrives after the edit is set up for fractions; steps of 0.25 then go to 2 and
        // 2.25.
        decimals->SetIntegersOnly(false);
        decimals->SetDecimals(2);
        decimals->SetIncrement(0.25);
        decimals->SetAllowKeyEdit(true);
        decimals->SetValue(1.75);
        Note(this, 110, 204, "Two decimals, steps of 0.25, typing allowed");
        auto* spinner = new TFcSpinner(this);
        spinner->move(10, 229);
        spinner->SetValue(12);
        Note(this, 110, 231, "Spinner: click, hold or wheel");

        Heading(this, 10, 265, "Masked, expanding and colour edits");
        auto* phone = new TFcMaskEdit(this);
        phone->setGeometry(10, 287, 120, 21);
        phone->SetEditMask(QStringLiteral("(999) 000-0000;1;_"));
        // Ten bare digits, one for each digit place in the mask: three, three and four.
        phone->setText(QStringLiteral("5551234567"));
        Note(this, 140, 290, "Mask (999) 000-0000");
        auto* expand = new TFcExpandEdit(this);
        expand->setGeometry(10, 315, 80, 21);
        expand->SetExpandOn(etFocus);
        expand->SetExpandedWidth(220);
        expand->SetText(QStringLiteral("A long entry that grows while edited"));
        // Putting the cursor back at the start makes the 80-pixel box show the beginning of the
        // long text rather than its end.
        expand->setCursorPosition(0);
        Note(this, 140, 318, "Grows to 220 pixels with the focus");
        // Left without a colour, to show the empty state beside the green one.
        auto* none = new TFcColorEdit(this);
        none->setGeometry(10, 343, 60, 21);
        auto* colour = new TFcColorEdit(this);
        colour->setGeometry(76, 343, 60, 21);
        colour->SetSelectedColor(RGB(0, 128, 0));
        Note(this, 140, 346, "No colour; green. A click drops the picker");

        Heading(this, 10, 377, "Lookup");
        auto* pick = new QPushButton(QStringLiteral("Pick a name..."), this);
        pick->setGeometry(10, 399, 120, 24);
        // The returned label is kept so the click handler can rewrite it.
        auto* picked = Note(this, 140, 404, "Nothing picked yet");
        // The page is the connection's context object, so the handler is dropped with the page.
        // The captured label is a child of that same page, so it exists whenever the handler can
        // run.
        QObject::connect(pick, &QPushButton::clicked, this, [picked] {
            // A new dialog is made on the stack for each click, so no earlier choice carries over.
            TFcLookupDialog lookup;
            lookup.List = {QStringLiteral("Alpha"), QStringLiteral("beta"), QStringLiteral("Beta2"),
                QStringLiteral("Gamma")};
            lookup.Prompt = QStringLiteral("Type the start of a name");
            lookup.Caption = QStringLiteral("Names");
            // Only an accepted dialog changes the note; on cancel the old text stays. adjustSize
            // regrows the label, which was sized for "Nothing picked yet".
            if (lookup.Execute()) {
                picked->setText(lookup.SelectedItem);
                picked->adjustSize();
            }
        });

        Heading(this, 440, 10, "Clock face");
        auto* clock = new TFcTimePicker(this);
        clock->move(440, 32);
        clock->SetShowSetButton(true);
        clock->SetTime(EncodeTime(15, 40, 0, 0));
    }
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    tw::examples::UseClassicLooks(app);
    // Pinned before the page is built, so the date and time texts follow en_US whatever the
    // machine is set to.
    tw::locale::PinLocale("en_US");
    EntryPage page;
    // Returns 0 or 1 for a saved or failed screenshot, and otherwise the event loop's exit code.
    return tw::examples::ShowOrSaveScreenshot(app, page);
}
