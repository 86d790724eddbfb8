// The framed edits of the component library on one page: the library frame
// in each style and on chosen sides, hot tracking, the focus and disabled
// colours, the drop-down button in its looks, the memo reporting its caret,
// the rich edit and the hot-key edit.
//
//   controls_edits_example                      the page in a window
//   controls_edits_example --screenshot FILE    writes the page to FILE and quits

#include "controls/edits/fcedit.h"
#include "controls/edits/fcmemo.h"
#include "controls/foundation/fcthemesrv.h"
#include "examplepage.h"

#include <QApplication>
#include <QEnterEvent>
#include <QLabel>

using namespace tw::controls;

using tw::examples::Heading;
using tw::examples::Hover;
using tw::examples::Note;

namespace {

// Height is fixed at 21, and width defaults to 110. The cursor is moved to the start after the
// text is set.
TFcEdit* Edit(QWidget* page, int x, int y, const QString& text, int width = 110)
{
    auto* e = new TFcEdit(page);
    e->setGeometry(x, y, width, 21);
    e->SetText(text);
    e->setCursorPosition(0);
    return e;
}

struct EditsPage : QWidget {
    EditsPage()
    {
        tw::examples::PrepareClassicPage(*this, QStringLiteral("Framed edits"));
        resize(760, 520);

        Heading(this, 10, 10, "The library frame in each style");
        const std::pair<TFrameStyle, const char*> styles[] = {
            {fsFlat, "fsFlat"},       {fsFlatBold, "fsFlatBold"}, {fsLowered, "fsLowered"},
            {fsRaised, "fsRaised"},   {fsGroove, "fsGroove"},     {fsBump, "fsBump"},
            {fsStatus, "fsStatus"},   {fsPopup, "fsPopup"},       {fsButtonDown, "fsButtonDown"},
            {fsButtonUp, "fsButtonUp"},
        };
        int i = 0;
        for (const auto& [style, name] : styles) {
            // Five per row: i % 5 picks the column, 148 apart, and i / 5 picks the row, 28 apart.
            // For example, i = 7 lands at x 306, y 60.
            TFcEdit* e = Edit(this, 10 + (i % 5) * 148, 32 + (i / 5) * 28, name, 136);
            e->SetFrameVisible(true);
            e->SetFrameStyle(style);
            ++i;
        }

        Heading(this, 10, 96, "Sides, hot tracking and colours");
        TFcEdit* sides = Edit(this, 10, 118, "Left and bottom", 136);
        sides->SetFrameVisible(true);
        sides->SetFrameStyle(fsFlatBold);
        sides->SetFrameColor(cl3DDkShadow);
        // The sides are a bitmask, so any mix of SideBit values can be ORed. Here only left and
        // bottom are drawn.
        sides->SetFrameSides(SideBit(sdLeft) | SideBit(sdBottom));
        TFcEdit* top = Edit(this, 158, 118, "Top only", 136);
        top->SetFrameVisible(true);
        top->SetFrameStyle(fsFlatBold);
        top->SetFrameColor(cl3DDkShadow);
        top->SetFrameSides(SideBit(sdTop));
        TFcEdit* native = Edit(this, 306, 118, "Own frame", 136);
        (void)native;
        Note(this, 306, 142, "FrameVisible off");

        const TColor focusColour = RGB(255, 255, 200);
        TFcEdit* cold = Edit(this, 10, 168, "Hot track, idle", 136);
        cold->SetFrameHotTrack(true);
        TFcEdit* hovered = Edit(this, 158, 168, "Under the mouse", 136);
        hovered->SetFrameHotTrack(true);
        // Kept so ShowStates can put the mouse over it after the page is shown.
        hover_ = hovered;
        // main gives this edit focus before the first event pass, so it shows the focus colour in
        // the screenshot.
        focused_ = Edit(this, 306, 168, "Focused", 136);
        focused_->SetFrameHotTrack(true);
        focused_->SetFocusColor(focusColour);
        Note(this, 306, 192, "focus colour");
        TFcEdit* coloured = Edit(this, 454, 168, "Color set", 136);
        coloured->SetFrameVisible(true);
        coloured->SetFrameStyle(fsLowered);
        coloured->SetColor(RGB(200, 230, 255));
        TFcEdit* disabled = Edit(this, 602, 168, "Disabled", 136);
        disabled->SetFrameVisible(true);
        disabled->setEnabled(false);

        Heading(this, 10, 218, "The drop-down button");
        // One row entry per drop-down look: flat or classic button, face colour, whether the mouse
        // is put over it, and enabled state.
        struct Look {
            const char* name;
            bool flat;
            TColor face;
            bool hot;
            bool enabled;
        };
        const Look looks[] = {
            {"Classic", false, clBtnFace, false, true},
            {"Flat, idle", true, clBtnFace, false, true},
            {"Flat, hot", true, clBtnFace, true, true},
            {"Flat, coloured", true, RGB(120, 170, 230), true, true},
            {"Disabled", false, clBtnFace, false, false},
        };
        // i is reset after the frame-style loop left it at 10. The edits then sit at x 10, 158,
        // 306, 454 and 602.
        i = 0;
        for (const Look& look : looks) {
            TFcEdit* e = Edit(this, 10 + i * 148, 240, look.name, 136);
            e->SetFrameVisible(true);
            e->SetDropButtonVisible(true);
            e->SetFlatButtons(look.flat);
            // The face colour is set even on the non-flat looks. Only the two "hot" looks differ
            // from the default face in their flag.
            e->SetFlatButtonColor(look.face);
            e->setEnabled(look.enabled);
            // "Flat, hot" and "Flat, coloured" are collected so ShowStates can hover over them.
            if (look.hot)
                hotButtons_.push_back(e);
            ++i;
        }
        TFcEdit* rtl = Edit(this, 10, 268, QString::fromUtf8("\u05e9\u05dc\u05d5\u05dd"), 136);
        rtl->setLayoutDirection(Qt::RightToLeft);
        rtl->SetFrameVisible(true);
        rtl->SetDropButtonVisible(true);
        Note(this, 158, 272, "right to left: the button moves to the left");

        Heading(this, 10, 304, "Memo, rich edit and hot-key edit");
        auto* memo = new TFcMemo(this);
        memo->setGeometry(10, 326, 260, 120);
        memo->SetFrameVisible(true);
        memo->setPlainText(QStringLiteral("Measure the kitchen walls.\nOrder the worktop.\n"
                                          "Book the plumber for Tuesday morning, before the fitters arrive."));
        auto* position = Note(this, 10, 452, QString());
        // Each reported line and column rewrites the label. adjustSize then widens the label to
        // fit the new text.
        memo->OnLineColChange = [position](QWidget*, int line, int column) {
            position->setText(QStringLiteral("Line %1, column %2").arg(line).arg(column));
            position->adjustSize();
        };
        // Called after the handler is in place, so any position change it reports reaches the
        // label.
        memo->JumpTo(3, 10);

        auto* rich = new TFcRichEdit(this);
        rich->setGeometry(282, 326, 260, 120);
        rich->SetFrameVisible(true);
        rich->SetFrameStyle(fsLowered);
        rich->setHtml(QStringLiteral("<b>Site notes</b><br>Access through the <i>side gate</i>."));

        auto* hotKey = new TFcHotKeyEdit(this);
        hotKey->move(554, 326);
        // Keeps the height the edit had when made and changes only the width.
        hotKey->resize(180, hotKey->height());
        hotKey->SetFrameVisible(true);
        hotKey->setKeySequence(QKeySequence(QStringLiteral("Ctrl+Shift+J")));
        Note(this, 554, 352, "21 pixels high when made");
    }

    // Hovers the single edit first, then each collected drop-button edit in turn.
    void ShowStates()
    {
        Hover(hover_);
        for (TFcEdit* e : hotButtons_)
            Hover(e);
    }

    TFcEdit* hover_ = nullptr;
    TFcEdit* focused_ = nullptr;
    std::vector<TFcEdit*> hotButtons_;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    tw::examples::UseClassicLooks(app);
    EditsPage page;
    page.show();
    page.activateWindow();
    // Focus is set before the first event pass, so the focused edit is settled before ShowStates
    // moves the mouse.
    page.focused_->setFocus();
    QApplication::processEvents();
    page.ShowStates();
    QApplication::processEvents();

    const QStringList args = app.arguments();
    const qsizetype at = args.indexOf(QStringLiteral("--screenshot"));
    // Same rule as the other pages: the flag counts only when a file name follows it, and the exit
    // code is 0 only if the save succeeds.
    if (at >= 0 && at + 1 < args.size())
        return page.grab().save(args[at + 1]) ? 0 : 1;
    return app.exec();
}
