// The framed views of the component library on one page: the tree view with
// its unfocused selection outline, the check tree with its cascading boxes,
// and the list view in report view sorted by a header click, beside one with
// the painted sort arrows left and right.
//
//   controls_views_example                      the page in a window
//   controls_views_example --screenshot FILE    writes the page to FILE and quits

#include "controls/foundation/fcthemesrv.h"
#include "controls/views/fcchecktree.h"
#include "controls/views/fclistview.h"
#include "controls/views/fctreeview.h"
#include "examplepage.h"

#include <QApplication>

using namespace tw::controls;

using tw::examples::Heading;
using tw::examples::Note;

namespace {

// Builds the views page from a tree, a check tree, a list-style list view and three copies of one
// report-style job list made by JobList, each copy sorted differently. JobList gives every copy
// the same three columns and five rows. The rows include one customer name in two letter cases and
// empty Job and Status cells, so each sort order shows how letter case and empty text are ranked.
// The page keeps pointers to its tree, check tree and report lists. main uses them after showing
// the page to focus the first report list and select its item at index 1 before the grab.
TFcListView* JobList(QWidget* page, int x, int y, int w, int h)
{
    auto* list = new TFcListView(page);
    list->setGeometry(x, y, w, h);
    list->SetViewStyle(vsReport);
    list->SetAlphaSortAll(true);
    list->SetGridLines(true);
    list->SetRowSelect(true);
    list->SetReadOnly(true);
    list->SetHideSelection(false);
    list->SetColumns({{"Customer", 110}, {"Job", 110}, {"Status", 70}});
    const char* rows[][3] = {{"Ashdown Farms", "Barn roof", "Awarded"}, {"brook lane", "Fence", "Pending"},
                             {"Cole & Sons", "Gutters", ""},          {"ashdown farms", "Deck", "Closed"},
                             {"Mill House", "", "Pending"}};
    // The first field becomes the item's caption and the other two its subitems.
    for (const auto& r : rows)
        list->Items().Add(r[0], {r[1], r[2]});
    return list;
}

struct ViewsPage : QWidget {
    ViewsPage()
    {
        tw::examples::PrepareClassicPage(*this, QStringLiteral("Framed views"));
        resize(760, 470);

        Heading(this, 12, 10, QStringLiteral("Tree view"));
        tree = new TFcTreeView(this);
        tree->setGeometry(12, 32, 220, 170);
        tree->SetFrameVisible(true);
        tree->SetHideSelection(false);
        // An empty node as the parent adds the item at the top level.
        const TFcTreeNode jobs = tree->AddChild({}, "Jobs");
        for (const char* j : {"Barn roof", "Fence", "Gutters"})
            tree->AddChild(jobs, j);
        const TFcTreeNode crews = tree->AddChild({}, "Crews");
        tree->AddChild(crews, "Roofers");
        tree->AddChild(crews, "Carpenters");
        tree->expandAll();
        // The path is lower case and backslash-separated, while the nodes read "Jobs" and "Fence".
        tree->SelectByPath("jobs\\fence");
        Note(this, 12, 206, QStringLiteral("Selection kept while unfocused"));

        Heading(this, 256, 10, QStringLiteral("Check tree"));
        checks = new TFcCheckTree(this);
        checks->setGeometry(256, 32, 220, 170);
        checks->SetFrameVisible(true);
        const TFcTreeNode all = checks->AddChild({}, "All resources");
        const TFcTreeNode roofers = checks->AddChild(all, "Roofers");
        checks->AddChild(roofers, "Dale");
        const TFcTreeNode ann = checks->AddChild(roofers, "Ann");
        const TFcTreeNode carpenters = checks->AddChild(all, "Carpenters");
        checks->AddChild(carpenters, "Jo");
        checks->AddChild(carpenters, "Sam");
        // Every box is cleared first, so only the two changes below set any box.
        checks->SetAllNodes(csUnchecked);
        checks->expandAll();
        // Checking Carpenters covers its children Jo and Sam; the Ann check below leaves Dale
        // unchecked.
        checks->ChangeNodeCheckState(carpenters, csChecked);
        checks->ChangeNodeCheckState(ann, csChecked);
        Note(this, 256, 206, QStringLiteral("Two checked; parents follow"));

        Heading(this, 500, 10, QStringLiteral("List view in list style"));
        auto* small = new TFcListView(this);
        small->setGeometry(500, 32, 240, 170);
        small->SetViewStyle(vsList);
        small->SetFrameVisible(true);
        small->SetCheckboxes(true);
        for (const char* s : {"Pending", "Awarded", "In progress", "Closed", "Not awarded", "Inactive"})
            small->Items().Add(s)->Checked = QString(s).size() % 2 == 0;
        Note(this, 500, 206, QStringLiteral("With check boxes"));

        Heading(this, 12, 236, QStringLiteral("Report view: Customer clicked, case ignored, empty last"));
        report = JobList(this, 12, 258, 360, 140);
        report->SortByColumn(0);
        Note(this, 12, 402, QStringLiteral("Qt's own sort indicator"));

        Heading(this, 388, 236, QStringLiteral("Painted arrows: left align, then right align"));
        left = JobList(this, 388, 258, 352, 90);
        left->SetHeaderSortDisplayMode(hsdmLeftAlign);
        left->SortByColumn(1);
        right = JobList(this, 388, 356, 352, 90);
        right->SetHeaderSortDisplayMode(hsdmRightAlign);
        // Status is sorted twice. The note below calls the result descending, the order after the
        // second click.
        right->SortByColumn(2);
        right->SortByColumn(2);
        Note(this, 388, 450, QStringLiteral("Job ascending; Status descending"));
    }

    TFcTreeView* tree = nullptr;
    TFcCheckTree* checks = nullptr;
    TFcListView* report = nullptr;
    TFcListView* left = nullptr;
    TFcListView* right = nullptr;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    tw::examples::UseClassicLooks(app);
    ViewsPage page;
    page.show();
    page.activateWindow();
    // Focus goes to the first report list, so the tree shows its selection unfocused, which
    // SetHideSelection(false) allows.
    page.report->ReportView()->setFocus();
    page.report->SetSelected(page.report->Items().Item(1));
    // Pending events are handled so focus and selection are painted before any grab.
    QApplication::processEvents();
    return tw::examples::ShowOrSaveScreenshot(app, page);
}
