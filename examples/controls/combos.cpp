// The combo box family of the component library on one page: the framed
// combo box completing a typed prefix, a list-only box with flat buttons and
// a read-only one; the image combo box showing a path of folders; colour
// combo boxes with and without names; the font combo box and the font list
// box with fonts chosen last at the top; the history combo box.
//
//   controls_combos_example                      the page in a window
//   controls_combos_example --screenshot FILE    writes the page to FILE and quits

#include "controls/combos/fccolorcombobox.h"
#include "controls/combos/fccombobox.h"
#include "controls/combos/fcfontcombobox.h"
#include "controls/combos/fcfontlistbox.h"
#include "controls/combos/fcimagecombobox.h"
#include "controls/combos/fcmrucombobox.h"
#include "controls/foundation/fcimagelist.h"
#include "examplepage.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>

using namespace tw::controls;

using tw::examples::Heading;
using tw::examples::Hover;
using tw::examples::Note;

namespace {

// A 16 x 16 folder, and a drive, drawn here.
QImage FolderImage(bool drive)
{
    // The image is filled with magenta first. Whatever the drawing leaves uncovered stays that
    // colour, which is the mask colour AddMasked is given below.
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(QColor(255, 0, 255));
    QPainter p(&image);
    if (drive) {
        p.fillRect(1, 5, 14, 7, QColor(128, 128, 128));
        p.fillRect(2, 6, 12, 4, QColor(192, 192, 192));
        p.fillRect(11, 9, 2, 1, QColor(0, 128, 0));
    } else {
        // The folder is a small tab on top of a wider body. drawRect with a one-pixel pen covers
        // 14 by 9 pixels, tracing the filled body's edge.
        p.fillRect(1, 3, 6, 2, QColor(200, 160, 40));
        p.fillRect(1, 5, 14, 9, QColor(240, 200, 80));
        p.setPen(QColor(160, 120, 20));
        p.drawRect(1, 5, 13, 8);
    }
    return image;
}

struct CombosPage : QWidget {
    // The image list is set up as 16 by 16 in the initializer, before any image is added.
    CombosPage() : images_(16, 16)
    {
        tw::examples::PrepareClassicPage(*this, QStringLiteral("Combo boxes"));
        resize(760, 430);
        // The order fixes the indexes: the drive is image 0 and the folder is image 1, as the
        // image combo box's AddItem calls expect.
        images_.AddMasked(FolderImage(true), RGB(255, 0, 255));
        images_.AddMasked(FolderImage(false), RGB(255, 0, 255));
        const QStringList trades{"Carpentry", "Electrical", "Glazing", "Harbour works", "Hardwood floors",
                                 "Plumbing", "Roofing"};

        Heading(this, 10, 10, "Combo box, \"ha\" typed");
        typed_ = new TFcComboBox(this);
        typed_->setGeometry(10, 32, 220, 22);
        typed_->SetFrameVisible(true);
        typed_->SetFrameHotTrack(true);
        for (const QString& t : trades)
            typed_->Add(t);
        Note(this, 10, 58, "The rest of the first match selected");

        Heading(this, 10, 90, "List only, flat button");
        auto* flat = new TFcComboBox(this);
        flat->SetStyle(csDropDownList);
        flat->setGeometry(10, 112, 220, 22);
        flat->SetFrameVisible(true);
        flat->SetFlatButtons(true);
        for (const QString& t : trades)
            flat->Add(t);
        // Index 5 of the list is "Plumbing", counting from 0 at "Carpentry".
        flat->SetItemIndex(5);

        Heading(this, 10, 150, "Read-only");
        auto* readOnly = new TFcComboBox(this);
        readOnly->setGeometry(10, 172, 220, 22);
        readOnly->SetFrameVisible(true);
        for (const QString& t : trades)
            readOnly->Add(t);
        // The item is chosen before read-only is switched on.
        readOnly->SetItemIndex(0);
        readOnly->SetReadOnly(true);

        Heading(this, 10, 210, "Image combo box");
        auto* path = new TFcImageComboBox(this);
        path->setGeometry(10, 232, 220, 24);
        path->SetImages(&images_);
        // "C:" gets the drive image (0), and the two folder entries get image 1. SetItemIndex(2)
        // then selects "Harbour Street".
        path->AddItem(QStringLiteral("C:"), 0, 0);
        path->AddItem(QStringLiteral("Projects"), 1, 1);
        path->AddItem(QStringLiteral("Harbour Street"), 1, 2);
        path->SetItemIndex(2);
        Note(this, 10, 260, "Indented in the list, never in the box");

        Heading(this, 10, 300, "History combo box");
        auto* history = new TFcMRUComboBox(this);
        history->setGeometry(10, 322, 220, 22);
        history->SetFrameVisible(true);
        for (const char* s : {"Harbour Street", "Meadow Lane", "Quarry Road"})
            history->Add(QString::fromLatin1(s));
        // Forces the text "Meadow Lane", one of the three entries just added.
        history->ForceText(QStringLiteral("Meadow Lane"));
        Note(this, 10, 348, "Enter puts the text on top");

        Heading(this, 260, 10, "Colour combo boxes");
        auto* colour = new TFcColorComboBox(this);
        colour->setGeometry(260, 32, 220, 22);
        colour->SetFrameVisible(true);
        colour->SetSelectedColor(0x0000FF);
        auto* custom = new TFcColorComboBox(this);
        custom->setGeometry(260, 62, 220, 22);
        custom->SetFrameVisible(true);
        custom->SetSelectedColor(RGB(30, 144, 255));
        Note(this, 260, 88, "A colour no entry has becomes Custom");
        auto* swatches = new TFcColorComboBox(this);
        swatches->setGeometry(260, 112, 220, 22);
        // With names off, only the colour shows for the selected green.
        swatches->SetShowColorNames(false);
        swatches->SetSelectedColor(0x008000);

        Heading(this, 260, 150, "Font combo box, name and sample");
        auto* fonts = new TFcFontComboBox(this);
        fonts->setGeometry(260, 172, 220, 22);
        fonts->SetFrameVisible(true);
        fonts->SetShowStyle(ssFontNameAndSample);
        fonts->SetFontName(QStringLiteral("DejaVu Serif"));

        Heading(this, 510, 10, "Font list box, fonts chosen last");
        auto* list = new TFcFontListBox(this);
        list->setGeometry(510, 32, 230, 230);
        list->SetFrameVisible(true);
        list->SetShowStyle(ssFontNameAndSample);
        // MRU upkeep is switched on before the loop, which adds each font in turn by selecting it
        // first and then calling AddFontToMRUList. Liberation Serif goes in first, then DejaVu
        // Sans Mono.
        list->SetMaintainMRUFonts(true);
        for (const char* name : {"Liberation Serif", "DejaVu Sans Mono"}) {
            list->SetFontName(QString::fromLatin1(name));
            list->AddFontToMRUList();
        }
        Note(this, 510, 268, "The line closes the recent block");

        Heading(this, 510, 300, "Font list box, samples");
        auto* samples = new TFcFontListBox(this);
        samples->setGeometry(510, 322, 230, 90);
        samples->SetFrameVisible(true);
        samples->SetShowStyle(ssFontSample);
        // Limits this list to fixed-pitch fonts, shown as samples only.
        samples->SetFontType(ftFixedPitch);
    }

    // Called from main only after the page is shown and events have run, so the combo box can take
    // focus.
    void ShowStates()
    {
        typed_->setFocus();
        // Lets the focus change take effect before the key events are sent.
        QApplication::processEvents();
        for (const char* key : {"h", "a"}) {
            // Both presses carry Qt::Key_A as the key code. The text argument is what carries the
            // typed character, "h" then "a".
            QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QString::fromLatin1(key));
            QApplication::sendEvent(typed_, &press);
        }
        Hover(typed_);
    }

    // The image combo box holds a pointer to this list through SetImages, so the list lives as
    // long as the page.
    TFcImageList images_;
    TFcComboBox* typed_ = nullptr;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    tw::examples::UseClassicLooks(app);
    CombosPage page;
    // The page is shown, activated and its events run before ShowStates, so the typing and hover
    // land on a visible, active window.
    page.show();
    page.activateWindow();
    QApplication::processEvents();
    page.ShowStates();
    // Events run again so the typed text and hover are painted before any grab.
    QApplication::processEvents();

    const QStringList args = app.arguments();
    const qsizetype at = args.indexOf(QStringLiteral("--screenshot"));
    // The check at + 1 < size makes sure a file name follows the flag. For example, the arguments
    // "prog --screenshot" give at = 1 and size 2, so the window runs instead. A failed save exits
    // with 1.
    if (at >= 0 && at + 1 < args.size())
        return page.grab().save(args[at + 1]) ? 0 : 1;
    return app.exec();
}
