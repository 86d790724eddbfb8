// The list box family of the component library on one page: the framed list
// box with a type-ahead search and its horizontal scroll bar, the tabbed list
// box with right-aligned stops, the edit list box with an item open for
// editing, the check list with headings, grayed and disabled items, and the
// rank list box.
//
//   controls_lists_example                      the page in a window
//   controls_lists_example --screenshot FILE    writes the page to FILE and quits

#include "controls/foundation/fcthemesrv.h"
#include "controls/lists/fcchecklist.h"
#include "controls/lists/fceditlistbox.h"
#include "controls/lists/fclistbox.h"
#include "controls/lists/fcranklistbox.h"
#include "controls/lists/fctabbedlistbox.h"
#include "examplepage.h"

#include <QApplication>

using namespace tw::controls;

using tw::examples::Heading;
using tw::examples::Hover;
using tw::examples::Note;

namespace {

// Builds the list page and keeps pointers to two of its lists, the sorted list and the edit list,
// for states that only take effect once the window is on screen. The constructor fills every list.
// ShowStates runs later, from main, after the page is shown and pending events are processed. It
// gives the sorted list focus, feeds it the letters "h" and "a", rests the mouse on it and opens
// the editor on the edit list's last item. main then processes events once more before any grab,
// so the picture shows those states.
struct ListsPage : QWidget {
    ListsPage()
    {
        tw::examples::PrepareClassicPage(*this, QStringLiteral("List boxes"));
        resize(760, 470);

        Heading(this, 10, 10, "Sorted list box, \"ha\" typed");
        plain_ = new TFcListBox(this);
        plain_->setGeometry(10, 32, 230, 150);
        plain_->SetFrameVisible(true);
        plain_->SetFrameHotTrack(true);
        plain_->SetHorzScrollBar(true);
        // Sorting is switched on before the Add loop and the names go in out of order, so the
        // order shown comes from the sorting, not from insertion.
        plain_->SetSorted(true);
        // Two names start with "Ha", which gives the typed "ha" more than one candidate. The
        // Hartley name is wider than the 230-pixel box, which gives the horizontal scroll bar
        // something to scroll.
        for (const char* name :
             {"Harbour Street.qbw", "Granite Works.qbw", "Hartley and Sons, kitchen and bath.qbw",
              "Alder Farm.qbw", "Meadow Lane.qbw", "Quarry Road.qbw", "Bramble Court.qbw"})
            plain_->Add(QString::fromLatin1(name));
        Note(this, 10, 188, "Scroll extent follows the widest item");

        Heading(this, 260, 10, "Tabbed list box");
        auto* tabbed = new TFcTabbedListBox(this);
        tabbed->setGeometry(260, 32, 230, 150);
        tabbed->SetFrameVisible(true);
        tabbed->SetFrameStyle(fsLowered);
        // The negative second stop is the one the note below calls right-aligned.
        tabbed->TabStops().Add(14);
        tabbed->TabStops().Add(-36);
        for (const char* row :
             {"Framing\tMon\t12.5", "Plumbing\tTue\t4", "Wiring\tWed\t120.25", "Tiling\tThu\t8"})
            tabbed->Add(QString::fromLatin1(row));
        // Row 3 is the Tiling row and cell 1 its second tab field, counting from zero, so "Thu"
        // becomes "Fri".
        tabbed->SetCellText(3, 1, QStringLiteral("Fri"));
        Note(this, 260, 188, "Second stop right-aligned");

        Heading(this, 510, 10, "Edit list box (F2 or a slow click)");
        edit_ = new TFcEditListBox(this);
        edit_->setGeometry(510, 32, 230, 150);
        edit_->SetItemHeight(16);
        // The third address is index 2, the item ShowStates opens for editing.
        for (const char* address : {"ann@example.com", "bob@example.org", "newname@newaddress.com"})
            edit_->Add(QString::fromLatin1(address));
        Note(this, 510, 188, "The last item open for editing");

        Heading(this, 10, 220, "Check list with headings");
        auto* check = new TFcCheckList(this);
        check->setGeometry(10, 242, 230, 190);
        check->SetFrameVisible(true);
        check->SetAllowGrayed(true);
        check->AddGroup(QStringLiteral("Trades"));
        check->AddEx(QStringLiteral("Carpentry"), true, true);
        check->AddEx(QStringLiteral("Plumbing"), false, true);
        check->AddEx(QStringLiteral("Roofing (not this season)"), false, false);
        // AddEx returns the new item's index, which is used here to gray the item; SetAllowGrayed
        // was turned on above so the grayed state is allowed.
        const int grayed = check->AddEx(QStringLiteral("Electrical"), false, true);
        check->SetItemState(grayed, cbGrayed);
        check->AddGroup(QStringLiteral("Crews"));
        check->AddEx(QStringLiteral("North crew"), true, true);
        check->AddEx(QStringLiteral("South crew"), true, true);
        check->SetItemIndex(2);
        Note(this, 10, 438, "Grayed, disabled and checked items");

        Heading(this, 260, 220, "Rank list box");
        auto* rank = new TFcRankListBox(this);
        rank->setGeometry(260, 242, 230, 190);
        rank->SetFrameVisible(true);
        rank->SetFrameStyle(fsFlatBold);
        for (const char* step :
             {"1. Survey", "2. Order materials", "3. Demolition", "4. Build", "5. Handover"})
            rank->Add(QString::fromLatin1(step));
        // Index 2 counts from zero, so "3. Demolition" is the one selected.
        rank->SetItemIndex(2);
        Note(this, 260, 438, "Shift+drag or Shift+arrows");

        Heading(this, 510, 220, "Disabled and owner-draw indent");
        auto* disabled = new TFcListBox(this);
        disabled->setGeometry(510, 242, 230, 80);
        disabled->SetFrameVisible(true);
        for (const char* s : {"Read-only list", "Disabled colour"})
            disabled->Add(QString::fromLatin1(s));
        disabled->setEnabled(false);
        auto* indent = new TFcListBox(this);
        indent->setGeometry(510, 332, 230, 100);
        indent->SetFrameVisible(true);
        indent->SetOwnerDrawIndent(16);
        for (const char* s : {"Indented 16 pixels", "Second item", "Third item"})
            indent->Add(QString::fromLatin1(s));
        indent->SetItemIndex(1);
    }

    void ShowStates()
    {
        // Processing events after setFocus lets the focus change take effect before the keys are
        // fed in.
        plain_->setFocus();
        QApplication::processEvents();
        // Letters are handed straight to the type-ahead object rather than sent as key events.
        plain_->TypeAhead().KeyChar(QChar(u'h'));
        plain_->TypeAhead().KeyChar(QChar(u'a'));
        Hover(plain_);
        edit_->SetItemIndex(2);
        // The editor opens on the item just made current.
        edit_->ShowEditor();
    }

    TFcListBox* plain_ = nullptr;
    TFcEditListBox* edit_ = nullptr;
};

}  // namespace

// The page is shown and ShowStates is called before the arguments are read, so the window states
// are in place in both the screenshot and the interactive run.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    tw::examples::UseClassicLooks(app);
    ListsPage page;
    page.show();
    page.activateWindow();
    QApplication::processEvents();
    page.ShowStates();
    QApplication::processEvents();

    // The same argument check as ShowOrSaveScreenshot, repeated here because the page is already
    // shown; the event loop runs only when there is no "--screenshot FILE".
    const QStringList args = app.arguments();
    const qsizetype at = args.indexOf(QStringLiteral("--screenshot"));
    if (at >= 0 && at + 1 < args.size())
        return page.grab().save(args[at + 1]) ? 0 : 1;
    return app.exec();
}
