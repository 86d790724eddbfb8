// The image, colour and history combo boxes through real widgets: lazy entry
// data, indents only in the list, images with overlays, colour swatches and
// the "Custom" dialog, the history kept in a settings file and its menu.
#include "combofixture.h"

#include "controls/combos/fccolorcombobox.h"
#include "controls/combos/fcimagecombobox.h"
#include "controls/combos/fcmrucombobox.h"
#include "controls/foundation/fcimagelist.h"
#include "controls/foundation/fcreginifile.h"

#include <QAction>
#include <QFile>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QTemporaryDir>

namespace tw::controls::testing {
namespace {

// Builds a QString from Latin-1 bytes; every caption, key, section and file name in these tests
// passes through it.
QString Str(const char* s)
{
    return QString::fromLatin1(s);
}

// An item painted alone, as the list (inEdit false) or the edit part draws it.
QImage PaintedItem(TFcCustomComboBox* box, int index, bool selected, bool inEdit, QSize size = {120, 20})
{
    // The image starts magenta, so pixels the item leaves unpainted keep a colour that none of the
    // checks look for.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QPainter painter(&image);
    QStyle::State state = QStyle::State_Enabled;
    // Only the selected flag varies between calls, and adding State_Selected is what the selection
    // test compares against an unselected paint.
    if (selected)
        state |= QStyle::State_Selected;
    box->PaintItem(painter, index, QRect(QPoint(0, 0), size), state, inEdit);
    return image;
}

// The leftmost column holding a pixel of colour, -1 when none does.
int FirstColumnOf(const QImage& image, QRgb colour)
{
    // Scans column by column and returns at the first match, so the result is the colour's left
    // edge wherever it sits vertically; exact equality means blended shades do not count.
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (image.pixel(x, y) == colour)
                return x;
    return -1;
}

struct ComboFamily : ComboFixture {
    ComboFamily() { ShowHost(); }
};

// --- image combo box ---------------------------------------------------------

struct ImageCombo : ComboFamily {
    // Image 0 a red square, image 1 a blue dot in its corner (an overlay).
    TFcImageList images{16, 16};
    ImageCombo()
    {
        QImage square(16, 16, QImage::Format_RGB32);
        square.fill(QColor(255, 0, 0));
        // Both images use magenta as the mask colour: the square has none of it and stays fully
        // red, while the dot image is magenta except a 4 by 4 blue block at x 0 to 3, y 12 to 15,
        // so only that corner shows when laid over another image.
        images.AddMasked(square, RGB(255, 0, 255));
        QImage dot(16, 16, QImage::Format_RGB32);
        dot.fill(QColor(255, 0, 255));
        for (int y = 12; y < 16; ++y)
            for (int x = 0; x < 4; ++x)
                dot.setPixel(x, y, qRgb(0, 0, 255));
        images.AddMasked(dot, RGB(255, 0, 255));
    }
};

TEST_F(ImageCombo, EntriesAreCompletedLazilyAndIndentedOnlyInTheList)
{
    auto* box = MakeCombo<TFcImageComboBox>();
    box->SetImages(&images);
    // The caption is left empty, so only OnGetItemData can supply it; the third argument, 3 here,
    // is the indent the list offsets by 12 pixels per step.
    TFcImageComboBoxItem* item = box->AddItem(QString(), 0, 3);
    int asked = 0;
    box->OnGetItemData = [&](TFcCustomImageComboBox*, TFcImageComboBoxItem* it) {
        ++asked;
        it->SetCaption(Str("Documents"));
    };
    // Position is the entry's index in the box, 0 for the first one added.
    EXPECT_EQ(item->Position(), 0);
    EXPECT_EQ(asked, 0) << "nothing is asked before drawing";

    const QImage inList = PaintedItem(box, 0, false, false);
    const QImage inEdit = PaintedItem(box, 0, false, true);
    // The test only requires at least two handler calls across the two paints, one list row and
    // one edit part.
    EXPECT_GE(asked, 2);
    // In the list the image starts at 2 plus 12 pixels per indent step, 2 + 12 * 3 = 38; in the
    // edit part the indent is ignored and the image starts at 2.
    EXPECT_EQ(FirstColumnOf(inList, qRgb(255, 0, 0)), 12 * 3 + 2);
    EXPECT_EQ(FirstColumnOf(inEdit, qRgb(255, 0, 0)), 2);
    // The caption set inside the handler is written back to the combo's own item text, so itemText
    // sees it after the paints.
    EXPECT_EQ(box->itemText(0), "Documents") << "the list knows the caption the owner gave";
}

TEST_F(ImageCombo, TheOverlayShowsOnlyFromIndexZeroOn)
{
    auto* box = MakeCombo<TFcImageComboBox>();
    box->SetImages(&images);
    struct Case {
        int overlay;
        bool blueDot;
    } cases[] = {{-1, false}, {1, true}};
    for (const Case& c : cases) {
        TFcImageComboBoxItem* item = box->AddItem(Str("Drive"), 0, 0);
        item->SetOverlayIndex(c.overlay);
        // The box is reused and grows by one entry per case, so Count() - 1 is the entry just
        // added.
        const QImage image = PaintedItem(box, box->Count() - 1, false, true);
        EXPECT_EQ(FirstColumnOf(image, qRgb(0, 0, 255)) >= 0, c.blueDot) << c.overlay;
        // (10, 5) is in the red square away from the blue corner, so the base image shows there
        // with or without the overlay.
        EXPECT_EQ(image.pixel(10, 5), qRgb(255, 0, 0));
    }
}

TEST_F(ImageCombo, SelectedEntriesHighlightTheCaptionAndBlendTheImage)
{
    auto* box = MakeCombo<TFcImageComboBox>();
    box->SetImages(&images);
    box->AddItem(Str("Drive"), 0, 0);
    const QImage plain = PaintedItem(box, 0, false, false);
    const QImage selected = PaintedItem(box, 0, true, false);
    const QRgb highlight = box->palette().color(QPalette::Highlight).rgb();
    EXPECT_EQ(FirstColumnOf(plain, highlight), -1);
    // The caption's box starts 3 pixels right of the image.
    EXPECT_EQ(FirstColumnOf(selected, highlight), 2 + 16 + 3);
    // (10, 10) lies inside the 16-pixel image that starts at x 2.
    EXPECT_NE(selected.pixel(10, 10), qRgb(255, 0, 0)) << "the image is blended with the highlight";
    // The rest of the row keeps the control's colour.
    EXPECT_EQ(selected.pixel(0, 10), box->palette().color(QPalette::Base).rgb());
}

TEST_F(ImageCombo, ItemHeightFollowsTheFontAndTheImages)
{
    auto* box = MakeCombo<TFcImageComboBox>();
    const int fontHeight = box->fontMetrics().height();
    // With no image list the row is the font height plus 4; images taller than that set the height
    // to the image height itself, with no padding; clearing the images returns to the font rule.
    EXPECT_EQ(box->ItemHeight(), fontHeight + 4);
    TFcImageList tall(20, fontHeight + 10);
    box->SetImages(&tall);
    EXPECT_EQ(box->ItemHeight(), fontHeight + 10);
    box->SetImages(nullptr);
    EXPECT_EQ(box->ItemHeight(), fontHeight + 4);
}

TEST_F(ImageCombo, IndexOfIgnoresCaseAndDeleteFreesAfterTheOwnerSawTheEntry)
{
    auto* box = MakeCombo<TFcImageComboBox>();
    box->AddItem(Str("C:"), 0, 0);
    box->AddItem(Str("Windows"), 0, 1);
    box->AddItem(Str("System32"), 0, 2);
    // IndexOf compares captions regardless of case and returns -1 when nothing matches.
    EXPECT_EQ(box->IndexOf(Str("WINDOWS")), 1);
    EXPECT_EQ(box->IndexOf(Str("system32")), 2);
    EXPECT_EQ(box->IndexOf(Str("Program Files")), -1);
    QStringList seen;
    box->OnDeleteImageItem = [&](TFcCustomImageComboBox*, TFcImageComboBoxItem* item) { seen << item->Caption(); };
    // The handler runs while the entry still holds its caption, which is why Caption() can be read
    // inside it.
    box->Delete(1);
    EXPECT_EQ(seen, QStringList({Str("Windows")}));
    // After deleting index 1, System32 shifts down from 2 to 1.
    EXPECT_EQ(box->IndexOf(Str("system32")), 1);
    box->ClearItems();
    // ClearItems reports each remaining entry in list order, C: then System32, after the earlier
    // Windows.
    EXPECT_EQ(seen, QStringList({Str("Windows"), Str("C:"), Str("System32")}));
}

// --- colour combo box --------------------------------------------------------

TEST_F(ComboFamily, AColourNoEntryHasBecomesTheCustomColour)
{
    auto* box = MakeCombo<TFcColorComboBox>();
    struct Case {
        const char* name;
        bool showCustom;
        TColor color;
        const char* selected;
    } cases[] = {
        {"a standard colour", true, 0x0000FF, "Red"},
        {"a system colour", true, clBtnFace, "BtnFace"},
        {"none has it", true, 0x123456, "Custom"},
        {"none has it, no custom entry", false, 0x123456, "InfoBk"},
    };
    // The cases run in order on one box, so each starts from the previous case's selection;
    // 0x0000FF selecting Red shows TColor keeps red in its low byte.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        box->SetShowCustomColor(c.showCustom);
        box->SetSelectedColor(c.color);
        EXPECT_EQ(box->currentText(), c.selected);
        if (c.showCustom) {
            // The last case is left unchecked here because no entry there holds 0x123456.
            EXPECT_EQ(box->SelectedColor(), c.color);
        }
    }
    box->setCurrentIndex(-1);
    // With index -1 nothing is selected, so SelectedColor returns the colour set by
    // SetDefaultColor.
    box->SetDefaultColor(0x00FF00);
    EXPECT_EQ(box->SelectedColor(), 0x00FF00u) << "nothing selected gives the default colour";
}

TEST_F(ComboFamily, RenamingAColourChangesItsEntry)
{
    auto* box = MakeCombo<TFcColorComboBox>();
    // Hiding the default entry makes index 0 the first standard colour, the one SetStdColor(0,
    // ...) renames.
    box->SetShowDefaultColor(false);
    box->setCurrentIndex(0);
    // Renaming goes through the ColorNames object; the box changes its entry text in place and
    // keeps the current index.
    box->ColorNames().SetStdColor(0, Str("Schwarz"));
    EXPECT_EQ(box->itemText(0), "Schwarz");
    EXPECT_EQ(box->currentIndex(), 0);
    // Showing the default entry again rebuilds the list and shifts every colour down one, so the
    // renamed colour now sits at index 1.
    box->SetShowDefaultColor(true);
    EXPECT_EQ(box->itemText(1), "Schwarz") << "the name survives a rebuild";
}

TEST_F(ComboFamily, SwatchesShowTheColourInsideTwoRings)
{
    auto* box = MakeCombo<TFcColorComboBox>();
    // clBtnShadow is a system colour, turned into a QColor with ToQColor so it compares with image
    // pixels.
    const QRgb shadow = ToQColor(clBtnShadow).rgb();
    struct Case {
        const char* name;
        QRgb inner;   // the ring inside the shadow ring
        QRgb fill;
    } cases[] = {
        {"Navy", qRgb(0, 0, 0), qRgb(0, 0, 128)},
        {"Red", qRgb(128, 128, 128), qRgb(255, 0, 0)},
        {"Gray", qRgb(0, 0, 0), qRgb(128, 128, 128)},
        {"Silver", qRgb(128, 128, 128), qRgb(192, 192, 192)},
    };
    // Per case the outer ring is the shadow colour at the swatch's edges x 4 and x 19, the inner
    // ring sits one pixel inside at x 5 and x 18, and the centre (10, 10) holds the colour itself;
    // the table gives the inner ring drawn for each colour.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int index = box->findText(Str(c.name));
        const QImage image = PaintedItem(box, index, false, false);
        // The swatch stands at x 4 to 19, y 2 to 17 of a 20-pixel row.
        EXPECT_EQ(image.pixel(4, 10), shadow);
        EXPECT_EQ(image.pixel(19, 2), shadow);
        EXPECT_EQ(image.pixel(5, 10), c.inner);
        EXPECT_EQ(image.pixel(18, 16), c.inner);
        EXPECT_EQ(image.pixel(10, 10), c.fill);
    }
    // Without names the swatch fills the row, 2 pixels further right in the list.
    box->SetShowColorNames(false);
    const int red = box->findText(Str("Red"));
    EXPECT_EQ(FirstColumnOf(PaintedItem(box, red, false, false), shadow), 4);
    EXPECT_EQ(FirstColumnOf(PaintedItem(box, red, false, true), shadow), 2);
}

TEST_F(ComboFamily, TheCustomEntryCarriesThreeMarks)
{
    auto* box = MakeCombo<TFcColorComboBox>();
    const QRgb text = ToQColor(clWindowText).rgb();
    // The Custom entry is the last one; in a 120 by 20 row its marks sit 16, 12 and 8 pixels from
    // the right edge, at x 104, 108 and 112.
    const QImage image = PaintedItem(box, box->Count() - 1, false, false);
    for (int offset : {16, 12, 8}) {
        // Each mark covers (x, 13) and (x + 1, 15) in the text colour but not (x + 2, 14); 13, 15
        // and 14 are 20 - 7, 20 - 5 and 20 - 6.
        EXPECT_EQ(image.pixel(120 - offset, 20 - 7), text) << offset;
        EXPECT_EQ(image.pixel(120 - offset + 1, 20 - 5), text) << offset;
        EXPECT_NE(image.pixel(120 - offset + 2, 20 - 6), text) << offset;
    }
}

TEST_F(ComboFamily, ClosingTheListOnCustomOpensTheDialog)
{
    auto* box = MakeCombo<TFcColorComboBox>();
    // One stored custom colour gives the callback a list with an element 0 to overwrite.
    box->SetCustomColors({Str("ColorA=FFFFFF")});
    box->SetSelectedColor(0x0000FF);
    std::vector<TColor> asked;
    std::optional<TColor> answer = 0x00AA00;
    // The callback records the colour it starts from, rewrites the first custom colour string and
    // returns answer; an empty optional stands for a cancelled dialog.
    box->ColorDialog = [&](TColor initial, QStringList& custom) {
        asked.push_back(initial);
        custom[0] = Str("ColorA=00BB00");
        return answer;
    };
    // pick opens the list, moves the view's current row to index and sends key to the view, the
    // way a user closes the list on a row.
    const auto pick = [&](int index, Qt::Key key) {
        box->showPopup();
        QApplication::processEvents();
        box->view()->setCurrentIndex(box->view()->model()->index(index, 0));
        QTest::keyClick(box->view(), key);
        QApplication::processEvents();
    };
    // Index 3 is an ordinary colour entry, so Return there chooses it without a dialog.
    pick(3, Qt::Key_Return);
    EXPECT_TRUE(asked.empty()) << "an ordinary colour opens nothing";
    const int custom = box->Count() - 1;
    // Return on Custom calls the dialog once; its answer becomes both the custom and the selected
    // colour, and the callback's edit to the list is kept.
    pick(custom, Qt::Key_Return);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(box->CustomColor(), 0x00AA00u);
    EXPECT_EQ(box->SelectedColor(), 0x00AA00u);
    EXPECT_EQ(box->CustomColors(), QStringList({Str("ColorA=00BB00")}));
    // Closing without a choice opens nothing, even on Custom.
    pick(custom, Qt::Key_Escape);
    EXPECT_EQ(asked.size(), 1u);
    // A cancelled dialog changes nothing.
    answer.reset();
    pick(custom, Qt::Key_Return);
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked.back(), 0x00AA00u) << "the dialog starts from the custom colour";
    EXPECT_EQ(box->CustomColor(), 0x00AA00u);
}

TEST_F(ComboFamily, CustomColoursKeptInASettingsFile)
{
    QTemporaryDir dir;
    TFcRegIniFile store;
    store.SetPath(dir.filePath(Str("colors.ini")));
    auto* box = MakeCombo<TFcColorComboBox>();
    // Saving before a settings file is attached throws EFcError.
    EXPECT_THROW(box->SaveCustomColors(Str("Colors")), EFcError);
    box->SetRegIniFile(&store);
    // The values come back as six upper-case hex digits: FF0000FF keeps its low six, 0000FF, and
    // 00ff00 becomes 00FF00.
    box->SetCustomColors({Str("ColorA=FF0000FF"), Str("ColorB=00ff00")});
    EXPECT_EQ(box->CustomColors(), QStringList({Str("ColorA=0000FF"), Str("ColorB=00FF00")}));
    box->SaveCustomColors(Str("Colors"));
    auto* other = MakeCombo<TFcColorComboBox>();
    other->SetRegIniFile(&store);
    other->LoadCustomColors(Str("Colors"));
    // A second box reading the same file and section gets the same strings, so the save and load
    // formats agree.
    EXPECT_EQ(other->CustomColors(), box->CustomColors());
}

// --- history combo box -------------------------------------------------------

struct HistoryCombo : ComboFamily {
    // dir and store are fields, so the file lives for the whole test and every box in it uses the
    // same path.
    QTemporaryDir dir;
    TFcRegIniFile store;
    HistoryCombo() { store.SetPath(dir.filePath(Str("history.ini"))); }
    TFcMRUComboBox* MakeHistory(const QStringList& stored)
    {
        // The history is written under section Find as Text_Count plus Text_Item0, Text_Item1 and
        // so on before the box exists, because the box reads it when shown.
        store.WriteInteger(Str("Find"), Str("Text_Count"), stored.size());
        for (int i = 0; i < stored.size(); ++i)
            store.WriteString(Str("Find"), Str("Text_Item%1").arg(i), stored.at(i));
        auto* box = new TFcMRUComboBox(&host);
        box->setGeometry(10, 10, 120, 22);
        // File, section and id are all set before show(), so the first load finds the stored
        // items.
        box->SetMruRegIniFile(&store);
        box->SetMruSection(Str("Find"));
        box->SetMruID(Str("Text"));
        Log(box);
        box->show();
        return box;
    }
    QStringList Stored()
    {
        QStringList items;
        const int n = store.ReadInteger(Str("Find"), Str("Text_Count"), 0);
        for (int i = 0; i < n; ++i)
            items << store.ReadString(Str("Find"), Str("Text_Item%1").arg(i), QString());
        return items;
    }
    static QStringList Items(QComboBox* box)
    {
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        return items;
    }
};

TEST_F(HistoryCombo, TheHistoryLoadsWhenShownAndEnterPutsTheTextOnTop)
{
    auto* box = MakeHistory({Str("alpha"), Str("beta"), Str("gamma")});
    EXPECT_EQ(Items(box), QStringList({Str("alpha"), Str("beta"), Str("gamma")}));
    int entered = 0;
    box->OnEnterKeyPressed = [&](TFcMRUComboBox*) { ++entered; };
    FocusOn(box);
    box->ForceText(Str("gamma"));
    // gamma is already listed; Return moves it to the top instead of adding a copy, giving gamma,
    // alpha, beta, and the file is rewritten at once.
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(Items(box), QStringList({Str("gamma"), Str("alpha"), Str("beta")}));
    EXPECT_EQ(Stored(), Items(box));
    EXPECT_EQ(entered, 1);
    box->ForceText(Str("delta"));
    // A text not yet in the history goes on top, so the list grows to four.
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(Stored(), QStringList({Str("delta"), Str("gamma"), Str("alpha"), Str("beta")}));
}

TEST_F(HistoryCombo, LeavingTheBoxEntersItsTextAndEscapeIsReported)
{
    auto* box = MakeHistory({Str("alpha")});
    auto* other = MakeCombo();
    other->move(10, 60);
    int escaped = 0;
    box->OnEscapeKeyPressed = [&](TFcMRUComboBox*) { ++escaped; };
    FocusOn(box);
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_EQ(escaped, 1);
    box->ForceText(Str("omega"));
    // Moving focus away enters omega the way Return does, putting it ahead of alpha in the file.
    FocusOn(other);
    EXPECT_EQ(Stored(), QStringList({Str("omega"), Str("alpha")}));
}

TEST_F(HistoryCombo, TheMenuEnablesWhatTheTextAllowsAndRemovesTheEntry)
{
    auto* box = MakeHistory({Str("alpha"), Str("beta")});
    // The clipboard holds text, so Paste is enabled in every case, even on empty text.
    QApplication::clipboard()->setText(Str("pasted"));
    struct Case {
        const char* text;
        bool selectAll;  // the whole text selected
        bool cut, paste, selectAllEnabled, remove;
    } cases[] = {
        {"", false, false, true, false, false},
        {"beta", false, false, true, true, true},
        {"beta", true, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.selectAll ? " selected" : ""));
        box->ForceText(Str(c.text));
        if (c.selectAll)
            box->lineEdit()->selectAll();
        else
            box->lineEdit()->deselect();
        // PrepareMenu sets the enabled states from the current text and selection, so it must run
        // after each case sets them.
        box->PrepareMenu();
        // Cut, Copy and Delete are enabled only when text is selected; Remove and Select All are
        // off for the empty text and on for beta.
        EXPECT_EQ(box->MenuAction(TFcMRUComboBox::mcCut)->isEnabled(), c.cut);
        EXPECT_EQ(box->MenuAction(TFcMRUComboBox::mcCopy)->isEnabled(), c.cut);
        EXPECT_EQ(box->MenuAction(TFcMRUComboBox::mcDelete)->isEnabled(), c.cut);
        EXPECT_EQ(box->MenuAction(TFcMRUComboBox::mcPaste)->isEnabled(), c.paste);
        EXPECT_EQ(box->MenuAction(TFcMRUComboBox::mcSelectAll)->isEnabled(), c.selectAllEnabled);
        EXPECT_EQ(box->MenuAction(TFcMRUComboBox::mcRemove)->isEnabled(), c.remove);
    }
    EXPECT_EQ(box->MenuAction(TFcMRUComboBox::mcRemove)->text(), "&Remove item from history list");
    // The log is emptied so the check after the trigger sees only what the removal records.
    log.clear();
    // The last case left beta in the edit; Remove drops it from both list and file and empties the
    // text.
    box->MenuAction(TFcMRUComboBox::mcRemove)->trigger();
    EXPECT_EQ(Items(box), QStringList({Str("alpha")}));
    EXPECT_EQ(Stored(), QStringList({Str("alpha")}));
    EXPECT_EQ(box->currentText(), "");
    EXPECT_EQ(log, "H");
}

TEST_F(HistoryCombo, WithoutSectionOrIdNothingIsReadOrWritten)
{
    store.WriteInteger(Str("Find"), Str("Text_Count"), 1);
    store.WriteString(Str("Find"), Str("Text_Item0"), Str("kept"));
    auto* box = new TFcMRUComboBox(&host);
    box->SetMruRegIniFile(&store);
    box->SetMruSection(Str("Find"));
    box->show();
    // No id was set, so nothing is loaded even though the file holds kept under the same section.
    EXPECT_EQ(box->count(), 0);
    box->ForceText(Str("new"));
    // UpdateMRUList writes nothing without an id, so the file still holds only kept.
    box->UpdateMRUList();
    EXPECT_EQ(Stored(), QStringList({Str("kept")}));
}

TEST_F(HistoryCombo, ReloadingPutsStoredEntriesInTheirPlaceAndCanSelectTheFirst)
{
    auto* box = MakeHistory({Str("alpha"), Str("beta")});
    box->addItem(Str("local"));
    // The file is replaced behind the box: beta and gamma, no alpha, while local exists only in
    // the list.
    store.WriteInteger(Str("Find"), Str("Text_Count"), 2);
    store.WriteString(Str("Find"), Str("Text_Item0"), Str("beta"));
    store.WriteString(Str("Find"), Str("Text_Item1"), Str("gamma"));
    box->SetSelectFirstItemOnLoad(true);
    // Stored entries go first in stored order, beta taking the top instead of a second copy;
    // entries the file lacks, alpha and local, follow in their old order.
    box->Loaded();
    EXPECT_EQ(Items(box), QStringList({Str("beta"), Str("gamma"), Str("alpha"), Str("local")}));
    EXPECT_EQ(box->currentText(), "beta");
}

// A history kept in a settings file that can't be read whole: typing and
// Enter, then leaving the box, save the history without an exception leaving
// the key and focus handlers, and the next start reads it back.
TEST_F(HistoryCombo, ADamagedSettingsFileDoesNotJamTheHistory)
{
    // Each case writes a settings file that can't be read whole: one of a single byte, one holding
    // a section header with no closing bracket.
    for (const QByteArray& bytes : {QByteArray("\x19", 1), QByteArray("[History\n")}) {
        SCOPED_TRACE(bytes.toStdString());
        // The byte counts, 1 and 9, give each case its own file name.
        const QString path = dir.filePath(Str("jammed%1.ini").arg(bytes.size()));
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        int reports = 0;
        SetSettingsFileReport([&](const QString&) { ++reports; });
        TFcRegIniFile damaged;
        damaged.SetPath(path);
        auto* box = new TFcMRUComboBox(&host);
        box->setGeometry(10, 10, 120, 22);
        box->SetMruRegIniFile(&damaged);
        box->SetMruSection(Str("Find"));
        box->SetMruID(Str("Text"));
        box->show();
        auto* other = MakeCombo();
        other->move(10, 60);
        FocusOn(box);
        EXPECT_NO_THROW(QTest::keyClicks(box, Str("alpha")));
        EXPECT_NO_THROW(QTest::keyClick(box, Qt::Key_Return));
        // Selecting the whole text first makes typed beta replace alpha rather than append to it.
        box->lineEdit()->selectAll();
        EXPECT_NO_THROW(QTest::keyClicks(box, Str("beta")));
        EXPECT_NO_THROW(FocusOn(other));
        // Across the Return and the focus change the damaged file is reported once.
        EXPECT_EQ(reports, 1);

        // A fresh object rereads the path, so the check sees what was written: beta on top, then
        // alpha.
        TFcRegIniFile reread;
        reread.SetPath(path);
        EXPECT_EQ(reread.ReadInteger(Str("Find"), Str("Text_Count"), 0), 2);
        EXPECT_EQ(reread.ReadString(Str("Find"), Str("Text_Item0"), {}), "beta");
        EXPECT_EQ(reread.ReadString(Str("Find"), Str("Text_Item1"), {}), "alpha");
        SetSettingsFileReport({});
        delete box;
        delete other;
    }
}

}  // namespace
}  // namespace tw::controls::testing
