// The font combo box and font list box through real widgets, over the font
// families the project's scripts install (DejaVu and Liberation): which
// families are listed, the block of fonts chosen last, the selected font,
// the kind glyphs and the preview panel.
#include "combofixture.h"

#include "controls/combos/fcfontcombobox.h"
#include "controls/combos/fcfontlistbox.h"

#include <QFontDatabase>
#include <QLineEdit>
#include <QPainter>

namespace tw::controls::testing {
namespace {

// Collects entry texts in list order, which the sort and recent-block checks compare.
QStringList Listed(QComboBox* box)
{
    QStringList names;
    for (int i = 0; i < box->count(); ++i)
        names << box->itemText(i);
    return names;
}

struct FontLists : ComboFixture {
    FontLists() { ShowHost(); }
    // Chooses an entry in the open list, as a user does.
    void Choose(TFcFontComboBox* box, const QString& name)
    {
        const int index = box->findText(name, Qt::MatchExactly);
        // A missing family fails here and returns from Choose before the list is opened.
        ASSERT_GE(index, 0) << name.toStdString();
        // The list is opened and closed with Return on the row, so the choice goes the user's way
        // rather than through SetFontName.
        box->showPopup();
        QApplication::processEvents();
        box->view()->setCurrentIndex(box->view()->model()->index(index, 0));
        QTest::keyClick(box->view(), Qt::Key_Return);
        QApplication::processEvents();
    }
};

TEST_F(FontLists, TheFontTypeChoosesTheFamiliesAndKeepsTheSelection)
{
    auto* box = MakeCombo<TFcFontComboBox>();
    EXPECT_TRUE(Listed(box).contains(QString::fromLatin1("DejaVu Sans")));
    EXPECT_TRUE(Listed(box).contains(QString::fromLatin1("DejaVu Sans Mono")));
    QStringList sorted = Listed(box);
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    // The list must already be in case-insensitive order.
    EXPECT_EQ(Listed(box), sorted);

    box->SetFontName(QString::fromLatin1("Liberation Mono"));
    // SetFontType refills the list with fixed-pitch families only; Liberation Mono stays selected
    // because it is fixed-pitch.
    box->SetFontType(ftFixedPitch);
    EXPECT_EQ(box->FontName(), "Liberation Mono") << "still listed, still selected";
    EXPECT_FALSE(Listed(box).contains(QString::fromLatin1("DejaVu Sans")));
    for (const QString& name : Listed(box))
        EXPECT_TRUE(QFontDatabase::isFixedPitch(name)) << name.toStdString();

    // ftTrueType keeps scalable families, checked with QFontDatabase::isScalable.
    box->SetFontType(ftTrueType);
    for (const QString& name : Listed(box))
        EXPECT_TRUE(QFontDatabase::isScalable(name)) << name.toStdString();
    box->SetFontName(QString::fromLatin1("DejaVu Sans"));
    // DejaVu Sans falls to the fixed-pitch filter, so the selection becomes empty.
    box->SetFontType(ftFixedPitch);
    EXPECT_EQ(box->FontName(), "") << "no longer listed";
}

TEST_F(FontLists, ChosenFontsGatherAtTheTopAboveALine)
{
    auto* box = MakeCombo<TFcFontComboBox>();
    const int families = box->count();
    Choose(box, QString::fromLatin1("Liberation Serif"));
    // The latest choice goes first, so the block reads DejaVu Sans Mono, Liberation Serif.
    Choose(box, QString::fromLatin1("DejaVu Sans Mono"));
    EXPECT_EQ(Listed(box).mid(0, 2), QStringList({QString::fromLatin1("DejaVu Sans Mono"), QString::fromLatin1("Liberation Serif")}));
    // LastRecentIndex is the block's last index, 1 for two; chosen fonts also stay in the main
    // list, hence families + 2, and the current entry is the copy on top.
    EXPECT_EQ(box->LastRecentIndex(), 1);
    EXPECT_EQ(box->count(), families + 2);
    EXPECT_EQ(box->currentIndex(), 0);
    // Choosing a font already in the block moves it to the top.
    Choose(box, QString::fromLatin1("Liberation Serif"));
    EXPECT_EQ(Listed(box).mid(0, 2), QStringList({QString::fromLatin1("Liberation Serif"), QString::fromLatin1("DejaVu Sans Mono")}));
    EXPECT_EQ(box->count(), families + 2) << "a font in the block moves, no new copy";

    // The line lies under the block's last entry, in the list only.
    QImage row(160, 20, QImage::Format_RGB32);
    row.fill(Qt::white);
    QPainter painter(&row);
    box->PaintItem(painter, 1, row.rect(), QStyle::State_Enabled, /*inEdit=*/false);
    painter.end();
    const QRgb shadow = ToQColor(clBtnShadow).rgb();
    // The row's bottom line, y 19, is the shadow colour at x 0 and x 150, a line across the row
    // under index 1, the block's last entry.
    EXPECT_EQ(row.pixel(0, 19), shadow);
    EXPECT_EQ(row.pixel(150, 19), shadow);
    QImage edit(160, 20, QImage::Format_RGB32);
    QPainter editPainter(&edit);
    box->PaintItem(editPainter, 1, edit.rect(), QStyle::State_Enabled, /*inEdit=*/true);
    editPainter.end();
    // The same entry drawn as the edit part has no line.
    EXPECT_NE(edit.pixel(150, 19), shadow);
}

TEST_F(FontLists, TheSelectedFontTakesSizeAndStyle)
{
    auto* box = MakeCombo<TFcFontComboBox>();
    // No font is selected yet, so no font object is returned.
    EXPECT_EQ(box->SelectedFont(), nullptr);
    box->SetFontName(QString::fromLatin1("DejaVu Serif"));
    box->SetFontSize(12);
    box->SetFontStyle(fsBold | fsItalic);
    // Name, size and both style flags combine into the returned QFont.
    const QFont* font = box->SelectedFont();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->family(), "DejaVu Serif");
    EXPECT_EQ(font->pointSize(), 12);
    EXPECT_TRUE(font->bold());
    EXPECT_TRUE(font->italic());
    EXPECT_FALSE(font->underline());
    // SetSelectedFont takes the family from the QFont given.
    box->SetSelectedFont(QFont(QString::fromLatin1("Liberation Sans")));
    EXPECT_EQ(box->FontName(), "Liberation Sans");
}

TEST_F(FontLists, EachEntryShowsItsKindGlyphLeftOfTheName)
{
    auto* box = MakeCombo<TFcFontComboBox>();
    const struct {
        const char* family;
        TFcFontGlyph glyph;
    } cases[] = {{"DejaVu Sans", fgTrueType}, {"DejaVu Sans Mono", fgTrueTypeFixed}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family);
        const int index = box->findText(QString::fromLatin1(c.family));
        QImage row(160, 20, QImage::Format_RGB32);
        row.fill(Qt::white);
        QPainter painter(&row);
        box->PaintItem(painter, index, row.rect(), QStyle::State_Enabled, false);
        painter.end();
        // The glyph sits at x 4, vertically centred: (20 - 12) / 2 = 4.
        QImage expected(12, 12, QImage::Format_RGB32);
        // The glyph is painted over the Base colour so parts it leaves transparent match the row's
        // background.
        expected.fill(box->palette().color(QPalette::Base));
        QPainter glyphPainter(&expected);
        glyphPainter.drawImage(0, 0, FontKindGlyph(c.glyph));
        glyphPainter.end();
        // copy(4, 4, 12, 12) is the 12 by 12 square where the glyph should land.
        EXPECT_EQ(row.copy(4, 4, 12, 12), expected);
    }
    EXPECT_NE(FontKindGlyph(fgTrueType), FontKindGlyph(fgTrueTypeFixed));
    EXPECT_NE(FontKindGlyph(fgPrinter), FontKindGlyph(fgDevice));
}

TEST_F(FontLists, NameAndSampleAreSplitByALineInTheListOnly)
{
    auto* box = MakeCombo<TFcFontComboBox>();
    box->SetShowStyle(ssFontNameAndSample);
    const int index = box->findText(QString::fromLatin1("DejaVu Serif"));
    const auto paint = [&](bool inEdit) {
        QImage row(160, 20, QImage::Format_RGB32);
        row.fill(Qt::white);
        QPainter painter(&row);
        box->PaintItem(painter, index, row.rect(), QStyle::State_Enabled, inEdit);
        return row;
    };
    // The item starts at 24; its half ends at 24 + 136 / 2 - 4 = 88; the line is 2 further.
    const QRgb line = ToQColor(clWindowText).rgb();
    const QImage list = paint(false);
    for (int y = 0; y < 20; ++y)
        EXPECT_EQ(list.pixel(90, y), line) << y;
    const QImage edit = paint(true);
    int column = 0;
    // The name's text may cross column 90 in the edit part, so only a full line there is ruled
    // out.
    for (int y = 0; y < 20; ++y)
        column += edit.pixel(90, y) == line;
    EXPECT_LT(column, 20) << "the edit part shows the name alone";
}

TEST_F(FontLists, ThePreviewShowsBesideTheOpenListAndTakesTheEditsText)
{
    auto* box = MakeCombo<TFcFontComboBox>();
    box->SetShowStyle(ssFontPreview);
    box->SetFontName(QString::fromLatin1("DejaVu Serif"));
    TFcPreviewFontPanel* panel = box->PreviewPanel();
    EXPECT_EQ(panel->size(), QSize(260, 65));
    box->showPopup();
    QApplication::processEvents();
    EXPECT_TRUE(panel->isVisible());
    // The panel's top-left is the box's right edge minus one pixel, level with its top, in global
    // coordinates.
    EXPECT_EQ(panel->pos(), box->mapToGlobal(QPoint(box->width() - 1, 0)));
    // With no edit attached the panel shows the sample centred, not left-aligned.
    EXPECT_EQ(panel->ShownText(), "AaBbYyZz");
    EXPECT_FALSE(panel->LeftAligned());
    box->hidePopup();
    QApplication::processEvents();
    EXPECT_FALSE(panel->isVisible());

    auto* edit = new QLineEdit(QString::fromLatin1("The quick brown fox"), &host);
    // Once an edit is attached its text replaces the sample and the panel is left-aligned.
    box->SetPreviewEdit(edit);
    struct Case {
        int selStart, selLength;
        const char* shown;
    } cases[] = {{0, 0, "The quick "}, {4, 5, "quick"}};
    // With nothing selected the panel shows the first ten characters, "The quick " with its
    // trailing space; 5 selected from index 4 show exactly quick.
    for (const auto& c : cases) {
        edit->setSelection(c.selStart, c.selLength);
        box->showPopup();
        QApplication::processEvents();
        EXPECT_EQ(panel->ShownText(), c.shown);
        EXPECT_TRUE(panel->LeftAligned());
        box->hidePopup();
        QApplication::processEvents();
    }
}

TEST_F(FontLists, ATooWidePreviewShortensTheSampleAndElidesTheUsersText)
{
    auto* box = MakeCombo<TFcFontComboBox>();
    TFcPreviewFontPanel* panel = box->PreviewPanel();
    // A 36-point font makes the sample wide enough to meet the width limit.
    box->SetPreviewFontSize(36);
    struct Case {
        int width;
        const char* text;
        QStringList allowed;
    } cases[] = {
        {2000, "", {QString::fromLatin1("AaBbYyZz")}},
        {10, "", {QString::fromLatin1("AaBbYy")}},
    };
    // Empty text shows the sample: at width 2000 it fits, at width 10 the last pair is dropped,
    // leaving AaBbYy.
    for (const auto& c : cases) {
        box->SetPreviewWidth(c.width);
        panel->SetPreview(QString::fromLatin1(c.text), false);
        EXPECT_TRUE(c.allowed.contains(panel->ShownText())) << c.width << " " << panel->ShownText().toStdString();
    }
    box->SetPreviewWidth(80);
    panel->SetPreview(QString::fromLatin1("A long preview text"), false);
    // The user's own text is elided instead, ending in the ellipsis U+2026.
    EXPECT_TRUE(panel->ShownText().endsWith(QChar(0x2026))) << panel->ShownText().toStdString();
}

// --- the font list box --------------------------------------------------------

TEST_F(FontLists, TheListBoxKeepsItsOwnBlockOfFontsChosenLast)
{
    auto* list = new TFcFontListBox(&host);
    list->setGeometry(10, 10, 200, 200);
    list->show();
    EXPECT_EQ(list->SelectedFont(), nullptr);
    EXPECT_TRUE(list->IndexOf(QString::fromLatin1("DejaVu Sans")) >= 0);
    const int families = list->Count();

    list->SetFontName(QString::fromLatin1("Liberation Serif"));
    const int before = list->ItemIndex();
    // Without MaintainMRUFonts, AddFontToMRUList leaves index and count unchanged.
    list->AddFontToMRUList();
    EXPECT_EQ(list->ItemIndex(), before);
    EXPECT_EQ(list->Count(), families) << "without MaintainMRUFonts nothing moves";

    list->SetMaintainMRUFonts(true);
    list->SetFontName(QString::fromLatin1("Liberation Serif"));
    list->AddFontToMRUList();
    // The last row is a main-list family outside the block.
    list->SetItemIndex(list->Count() - 1);
    const QString last = list->FontName();
    // Adding it puts it first and Liberation Serif second; LastRecentIndex 1 marks the block's end
    // and the selection follows the entry to index 0.
    list->AddFontToMRUList();
    EXPECT_EQ(list->item(0)->text(), last);
    EXPECT_EQ(list->item(1)->text(), "Liberation Serif");
    EXPECT_EQ(list->LastRecentIndex(), 1);
    EXPECT_EQ(list->ItemIndex(), 0);
    list->SetItemIndex(1);
    // Adding the block's second entry moves it to the top without a copy, so the count stays
    // families + 2.
    list->AddFontToMRUList();
    EXPECT_EQ(list->item(0)->text(), "Liberation Serif");
    EXPECT_EQ(list->Count(), families + 2);

    // The selected font joins the current family with the size set here.
    list->SetFontSize(14);
    const QFont* font = list->SelectedFont();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->family(), "Liberation Serif");
    EXPECT_EQ(font->pointSize(), 14);
}

TEST_F(FontLists, TheListBoxShowsThePreviewWhileAFontIsPressed)
{
    auto* list = new TFcFontListBox(&host);
    list->setGeometry(10, 10, 200, 200);
    list->SetShowStyle(ssFontPreview);
    list->show();
    QApplication::processEvents();
    const QRect first = list->visualItemRect(list->item(0));
    // Pressing the first row shows the preview panel with that row's family; releasing hides it.
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, first.center());
    EXPECT_TRUE(list->PreviewPanel()->isVisible());
    EXPECT_EQ(list->PreviewPanel()->FontName(), list->item(0)->text());
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, first.center());
    EXPECT_FALSE(list->PreviewPanel()->isVisible());
}

}  // namespace
}  // namespace tw::controls::testing
