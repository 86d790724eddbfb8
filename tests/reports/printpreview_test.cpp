// The print dialog and the page format dialog as the user drives them: the
// include boxes each chart type enables, the resource notes rule, a second
// opening, the page format kept in params.dbf, the paper the preview gets,
// the refusal to print without a printer, and the preview's Print reached by
// keys and by a screen reader.

#include <gtest/gtest.h>

#include <functional>

#include <QAbstractScrollArea>
#include <QAction>
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QLineEdit>
#include <QMessageBox>
#include <QPoint>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include "controls/choices/fcglyphbutton.h"

#include "../platform/db/failing_fs.h"
#include "pdftools.h"
#include "reportfixture.h"
#include "widgetsapplication.h"
#include "reports/pageformat.h"
#include "controls/buttons/fcbitbtn.h"
#include "reports/pagepreview.h"
#include "reports/printpreview.h"
#include "support/recordinguserinterface.h"

using namespace tw;
using namespace tw::reports;
using namespace tw::reports::testing;

namespace {

// The main window as the dialog sees it: the fixture's tables, the page
// format the page format dialog keeps, and what reached the user.
class FakeHost : public PrintPreviewHost {
public:
    explicit FakeHost(ReportFixture& fixture, const int& code) : fixture_(fixture), code_(code) {}

    ReportTables Tables() override { return fixture_.tables; }
    const ReportServices& Services() const override { return fixture_.services; }
    SelectionState Selection() override { return fixture_.selection; }
    ChartPages* Chart() override { return chart; }
    int PageFormatCode() const override { return code_; }
    QString Caption() const override { return QStringLiteral("Tarnwick - Baker"); }
    bool MailThroughClient() const override { return false; }
    void SendEmail(int, const ChartPeriod& period, const QString& message) override
    {
        mailed << message;
        mailedPeriod = period;
    }
    QPoint Position() const override { return position; }
    void StorePosition(const QPoint& topLeft) override { position = topLeft; }
    void ShowError(const QString& text) override { errors << text; }
    data::UserInterface& Interface() override { return hourglass; }

    // Counts the hourglasses held, as the main window does.
    struct Hourglass : data::RecordingUserInterface {
        void SetBusyCursor(bool busy) override { held += busy ? 1 : -1; }
        int held = 0;
    } hourglass;
    QStringList errors;
    QStringList mailed;
    ChartPeriod mailedPeriod;
    QPoint position{40, 30};
    ChartPages* chart = nullptr;

private:
    ReportFixture& fixture_;
    const int& code_;
};

// Rows of a fixed height; counts the paints that lay a page out (onto the
// report's one-pixel canvas) apart from those that draw one.
class CountingChart : public ChartPages {
public:
    CountingChart(int rows, int rowsPerPage) : rows_(rows), perPage_(rowsPerPage) {}
    int GetCount() override { return rows_; }
    int PaintTo(QPainter& painter, const QRect& rect, int firstRow) override
    {
        ++(painter.device()->width() > 1 ? Drawn : LaidOut);
        const int last = std::min(rows_, firstRow + perPage_) - 1;
        const int height = rect.height() / perPage_;
        for (int row = firstRow; row <= last; ++row)
            painter.fillRect(QRect(0, (row - firstRow) * height, rect.width() / 2, height - 4), Qt::darkBlue);
        return last;
    }
    int Drawn = 0, LaidOut = 0;

private:
    int rows_, perPage_;
};

class PrintDialogs : public ::testing::Test, public WidgetsApplication, public ReportFixture {
protected:
    PrintDialogs()
    {
        Create(data::Database::Parameters, "params.dbf");
        params.setFolder(Folder().string());
        params.setTableName("params.dbf");
        params.open();
        params.append();
        params.post();
        pageFormat.SetHost({&size, &orientation, &code, [this] { return &params; }});
        dialog.SetPageFormatDialog(&pageFormat);
        dialog.SetHost(&host);
    }
    ~PrintDialogs() override { params.close(); }
    void Create(data::Database database, const char* name)
    {
        const data::TableLayout* layout = data::FindLayout(database, name);
        db::CreateTable(Folder().string(), layout->fileName, layout->fields, layout->indexes);
    }
    // One resource, "Alder crew", with one task, "Tiles", on the second day.
    void AddTiles()
    {
        AddResource(1, "Alder crew", 40);
        AddTask({.Id = 1, .Description = "Tiles", .Crew = 1, .Start = At(1, 8), .End = At(1, 12), .Hours = 4});
    }
    // The print dialog opened on the week of those tiles; its Gantt chart is the
    // one given, else the host's.
    void OpenOnTiles(ChartPages* chart = nullptr)
    {
        AddTiles();
        if (chart)
            host.chart = chart;
        dialog.Open(0, 7, 1, 7, At(0, 0), At(7, 0));
    }
    template <typename T>
    T* Child(QWidget& parent, const char* name)
    {
        T* child = parent.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    // The print dialog now shown, the first time a timer finds it: null while
    // none is shown and once this one has been answered.
    static QPrintDialog* PrintDialogToAnswer()
    {
        auto* print = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (!print || !print->isVisible() || print->property("answered").toBool())
            return nullptr;
        print->setProperty("answered", true);
        return print;
    }
    // Types text over what a box holds, as the user does: a click into it,
    // Ctrl+A, then the keys one at a time.
    static void TypeOver(QWidget* box, const QString& text)
    {
        QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, text);
    }
    // Prints to the file named in the dialog's file box, typed and sent with
    // Return; a dialog that offers no file fails the test and is closed.
    static void PrintToFile(QPrintDialog* print, const QString& target)
    {
        auto* file = print->findChild<QLineEdit*>(QStringLiteral("filename"));
        if (!file || !file->isVisible()) {
            ADD_FAILURE() << "the print dialog offers no file";
            print->reject();
            return;
        }
        TypeOver(file, target);
        QTest::keyClick(file, Qt::Key_Return);
    }
    std::vector<bool> Enabled()
    {
        std::vector<bool> states;
        for (const char* name :
             {"IncludeOriginal", "IncludeNotes", "IncludeTotals", "IncludeResources", "IncludeResourceNotes"})
            states.push_back(Child<controls::TFcCheckBox>(dialog, name)->isEnabled());
        return states;
    }

    db::Table params;
    int size = 0, orientation = 0, code = 0;
    FakeHost host{*this, code};
    TPageFormat pageFormat;
    TPrintPreview dialog;
};

TEST_F(PrintDialogs, ChartTypeEnablesItsIncludeBoxesAndKeepsTheTicks)
{
    EXPECT_EQ(dialog.ChartTypeIndex(), AnnotatedBarChart);
    struct Case {
        const char* item;
        std::vector<bool> enabled;
    } cases[] = {
        {"GanttChartItem", {false, false, false, false, false}},
        {"AnnotatedBarChartItem", {false, false, false, true, true}},
        {"TextReportItem", {true, true, true, true, true}},
        {"ResourceSummaryItem", {false, false, true, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        Child<controls::TFcRadioButton>(dialog, c.item)->ChangeState();
        EXPECT_EQ(Enabled(), c.enabled);
    }
    Child<controls::TFcRadioButton>(dialog, "TextReportItem")->ChangeState();
    Child<controls::TFcCheckBox>(dialog, "IncludeOriginal")->ChangeState();
    Child<controls::TFcRadioButton>(dialog, "GanttChartItem")->ChangeState();
    EXPECT_TRUE(dialog.Options().IncludeOriginal) << "a disabled box keeps its tick";
}

TEST_F(PrintDialogs, UncheckingResourcesUnchecksTheirNotes)
{
    controls::TFcCheckBox* resources = Child<controls::TFcCheckBox>(dialog, "IncludeResources");
    controls::TFcCheckBox* notes = Child<controls::TFcCheckBox>(dialog, "IncludeResourceNotes");
    resources->ChangeState();
    notes->ChangeState();
    EXPECT_TRUE(notes->Checked());
    resources->ChangeState();
    EXPECT_FALSE(notes->Checked());
    resources->ChangeState();
    EXPECT_FALSE(notes->Checked());
    notes->ChangeState();
    EXPECT_TRUE(notes->Checked());
}

TEST_F(PrintDialogs, ASecondOpeningKeepsTitleAndPeriod)
{
    dialog.Open(0, 7, 1, 7, At(0, 0), At(7, 0));
    EXPECT_TRUE(dialog.IsOpen());
    EXPECT_EQ(dialog.Options().Title, "Tarnwick - Baker");
    Child<QLineEdit>(dialog, "Title")->setText("Crew sheet");
    dialog.Open(1, 14, 2, 7, At(7, 0), At(21, 0));
    EXPECT_EQ(dialog.Options().Title, "Crew sheet");
    EXPECT_EQ(dialog.Request().Period.SpanDays, 7);
    dialog.close();
    EXPECT_FALSE(dialog.IsOpen());
}

TEST_F(PrintDialogs, OpensWhereItWasLeftAndMailsTheChartsPeriod)
{
    dialog.Open(0, 14, 2, 7, At(0, 0), At(14, 0));
    EXPECT_EQ(dialog.pos(), QPoint(40, 30));
    EXPECT_TRUE(Child<controls::TFcBitBtn>(dialog, "CallSendEMail")->isEnabled());
    Child<controls::TFcBitBtn>(dialog, "CallSendEMail")->Click();
    EXPECT_EQ(host.mailed, QStringList{QStringLiteral("schedule.pdf is attached")});
    EXPECT_EQ(host.mailedPeriod.Start, At(0, 0));
    EXPECT_EQ(host.mailedPeriod.End, At(14, 0));
    EXPECT_EQ(host.mailedPeriod.SpanDays, 14);
    EXPECT_TRUE(dialog.StatusText().isEmpty());
    dialog.move(120, 90);
    dialog.close();
    EXPECT_EQ(host.position, QPoint(120, 90)) << "the next opening finds it where it was closed";
}

TEST_F(PrintDialogs, PageFormatIsKeptInTheSettingsTable)
{
    struct Case {
        const char *size, *orientation;
        int sizeRow, orientationRow, code;
    } cases[] = {{"SizeLegal", "Landscape", 1, 1, 3},
                 {"SizeA4", "Portrait", 2, 0, 4},
                 {"SizeLetter", "Landscape", 0, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        pageFormat.Preset();
        Child<controls::TFcRadioButton>(pageFormat, c.size)->SetChecked(true);
        Child<controls::TFcRadioButton>(pageFormat, c.orientation)->SetChecked(true);
        Child<controls::TFcBitBtn>(pageFormat, "Ok")->Click();
        params.refresh();
        params.first();
        EXPECT_EQ(params.fieldByName("PAPERSZ").asInteger(), c.sizeRow);
        EXPECT_EQ(params.fieldByName("PAPERO").asInteger(), c.orientationRow);
        EXPECT_EQ(size, c.sizeRow);
        EXPECT_EQ(orientation, c.orientationRow);
        EXPECT_EQ(code, c.code);
        // The next opening shows the stored choice.
        pageFormat.Preset();
        EXPECT_TRUE(Child<controls::TFcRadioButton>(pageFormat, c.size)->Checked());
        EXPECT_TRUE(Child<controls::TFcRadioButton>(pageFormat, c.orientation)->Checked());
    }
}

TEST_F(PrintDialogs, PreviewGetsThePaperOfTheOneRule)
{
    AddTiles();
    code = 2;  // Legal portrait
    dialog.Open(0, 7, 1, 7, At(0, 0), At(7, 0));
    QPageLayout::Orientation seen = QPageLayout::Portrait;
    QImage shown;
    dialog.ShowPreview = [&](TPagePreview& preview) {
        preview.resize(700, 800);
        preview.show();
        QApplication::processEvents();
        seen = preview.printer()->pageLayout().orientation();
        shown = preview.grab().toImage();
        preview.close();
    };
    Child<controls::TFcRadioButton>(dialog, "TextReportItem")->ChangeState();
    Child<controls::TFcCheckBox>(dialog, "IncludeOriginal")->ChangeState();
    dialog.PreviewEstimateClick();
    EXPECT_EQ(seen, QPageLayout::Landscape);
    EXPECT_TRUE(dialog.StatusText().isEmpty());
    ASSERT_FALSE(shown.isNull());

    // The same box under another chart type leaves the paper alone.
    Child<controls::TFcRadioButton>(dialog, "GanttChartItem")->ChangeState();
    dialog.PreviewEstimateClick();
    EXPECT_EQ(seen, QPageLayout::Portrait);
}

TEST_F(PrintDialogs, EachPreviewCarriesItsReportsTitle)
{
    OpenOnTiles();
    QString title;
    int hourglasses = 0;  // held while the preview shows
    dialog.ShowPreview = [&](TPagePreview& preview) {
        title = preview.windowTitle();
        hourglasses = host.hourglass.held;
    };
    const std::pair<const char*, const char*> cases[] = {
        {"GanttChartItem", "Gantt chart report"},
        {"AnnotatedBarChartItem", "Bar chart report"},
        {"ResourceSummaryItem", "Resource summary report"},
        {"TextReportItem", "Text chart report"},
    };
    for (const auto& [item, expected] : cases) {
        title.clear();
        Child<controls::TFcRadioButton>(dialog, item)->ChangeState();
        dialog.PreviewEstimateClick();
        EXPECT_EQ(title, expected) << item;
        EXPECT_EQ(hourglasses, 1) << item;
        EXPECT_EQ(host.hourglass.held, 0) << item;
    }
}

TEST_F(PrintDialogs, PrintWithoutAPrinterSaysSo)
{
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "this machine has a printer";
    dialog.PrintEstimateClick();
    ASSERT_EQ(host.hourglass.Messages.size(), 1u);
    EXPECT_EQ(host.hourglass.Messages[0].text.rfind("No printer is set up", 0), 0u)
        << host.hourglass.Messages[0].text;
}

// The preview's Print can be reached without the mouse: Tab brings the focus
// to it and Space or Return presses it, Ctrl+P prints from anywhere in the
// preview, and a screen reader's press returns at once, the print going
// ahead after it. Each way opens the print dialog (or, without a print
// system, the file dialog) and ends in the PDF the schedule is printed to.
TEST_F(PrintDialogs, ThePreviewsPrintAnswersKeysAndAScreenReader)
{
    OpenOnTiles();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());

    // Where the press is still running when the file dialog opens, the
    // dialog ran inside it; it is answered all the same, so nothing hangs.
    bool pressing = false, openedInPress = false;
    QString target;
    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        // A machine with a print system asks in the print dialog; the file
        // stands in for the printer that the test cannot watch.
        if (auto* print = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
            if (!print->isVisible())
                return;
            openedInPress = openedInPress || pressing;
            print->printer()->setOutputFileName(target);
            print->done(QDialog::Accepted);
            return;
        }
        auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!files || !files->isVisible())
            return;
        openedInPress = openedInPress || pressing;
        auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!name) {
            files->reject();
            return;
        }
        name->selectAll();
        QTest::keyClicks(name, target);
        QTest::keyClick(name, Qt::Key_Return);
    });
    answer.start();

    using Way = std::function<void(TPagePreview&, QToolButton*)>;
    // Tab, one key at a time, to Print, then the key that presses it.
    const auto tabThen = [](Qt::Key press) {
        return [press](TPagePreview& preview, QToolButton* print) {
            for (int i = 0; i < 40 && QApplication::focusWidget() != print; ++i)
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &preview, Qt::Key_Tab);
            ASSERT_EQ(QApplication::focusWidget(), print) << "Tab never reached Print";
            QTest::keyClick(print, press);
        };
    };
    const std::pair<const char*, Way> ways[] = {
        {"Tab then Space", tabThen(Qt::Key_Space)},
        {"Tab then Return", tabThen(Qt::Key_Return)},
        {"Ctrl+P",
         [&](TPagePreview& preview, QToolButton*) {
             QWidget* focus = QApplication::focusWidget();
             QTest::keyClick(focus ? focus : &preview, Qt::Key_P, Qt::ControlModifier);
         }},
        {"accessible press",
         [&](TPagePreview&, QToolButton* print) {
             QAccessibleInterface* button = QAccessible::queryAccessibleInterface(print);
             ASSERT_NE(button, nullptr);
             ASSERT_NE(button->actionInterface(), nullptr);
             ASSERT_TRUE(button->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
             pressing = true;
             button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
             pressing = false;
         }},
    };
    int n = 0;
    for (const auto& entry : ways) {
        // Plain names, not a structured binding, for the lambda to use.
        const auto& name = entry.first;
        const auto& way = entry.second;
        SCOPED_TRACE(name);
        target = QDir(folder.path()).filePath(QStringLiteral("schedule%1.pdf").arg(++n));
        openedInPress = false;
        dialog.ShowPreview = [&](TPagePreview& preview) {
            preview.setWindowState(Qt::WindowNoState);
            preview.resize(700, 800);
            preview.show();
            preview.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&preview));
            QToolButton* print = nullptr;
            for (auto* button : preview.findChildren<QToolButton*>()) {
                if (button->defaultAction() && button->defaultAction()->text() == "Print")
                    print = button;
            }
            ASSERT_NE(print, nullptr);
            way(preview, print);
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(target) || !preview.isVisible(), 5000);
            QTRY_VERIFY_WITH_TIMEOUT(!preview.isVisible(), 5000);
            preview.close();
        };
        dialog.PreviewEstimateClick();
        EXPECT_FALSE(openedInPress) << "the print ran inside the press";
        if (!QFile::exists(target)) {
            ADD_FAILURE() << "nothing was printed";
            continue;
        }
        QFile pdf(target);
        ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
        const PdfFacts facts = ReadPdf(pdf.readAll());
        EXPECT_GE(facts.Pages, 1);
        EXPECT_TRUE(facts.Text.contains("Tiles")) << facts.Text.toStdString();
    }
}

// A Gantt report of ten pages through the preview: the window opens with
// the pages in view drawn and no other, each further page is drawn when it
// is scrolled to, and the preview's Print writes the PDF the e-mail attaches
// (the same pages and words) without laying the report out again.
TEST_F(PrintDialogs, TheGanttPreviewDrawsPagesAsTheyAreShownAndPrintsThemOnce)
{
    constexpr int kPages = 10;
    CountingChart chart(4 * kPages, 4);
    OpenOnTiles(&chart);
    auto* gantt = Child<controls::TFcRadioButton>(dialog, "GanttChartItem");
    QTest::mouseClick(gantt, Qt::LeftButton, {}, gantt->rect().center());
    ASSERT_EQ(dialog.ChartTypeIndex(), GanttChart);
    const PdfFacts mailed = ReadPdf(dialog.ChosenReportPdf().Pdf);
    ASSERT_EQ(mailed.Pages, kPages);
    chart.Drawn = chart.LaidOut = 0;

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString target = QDir(folder.path()).filePath(QStringLiteral("gantt.pdf"));
    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* print = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
            if (print->isVisible()) {
                print->printer()->setOutputFileName(target);
                print->done(QDialog::Accepted);
            }
            return;
        }
        auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!files || !files->isVisible())
            return;
        auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->selectAll();
        QTest::keyClicks(name, target);
        QTest::keyClick(name, Qt::Key_Return);
    });
    answer.start();

    int drawnWhenShown = -1, laidOut = -1, drawnAfterScroll = -1;
    dialog.ShowPreview = [&](TPagePreview& preview) {
        preview.setWindowState(Qt::WindowNoState);
        preview.resize(700, 800);
        preview.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
        QApplication::processEvents();
        drawnWhenShown = chart.Drawn;
        laidOut = chart.LaidOut;
        // Page Down in the pages' view, as the user reads on.
        auto* view = preview.findChild<QAbstractScrollArea*>();
        ASSERT_NE(view, nullptr);
        view->setFocus();
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(view, Qt::Key_PageDown);
        QApplication::processEvents();
        drawnAfterScroll = chart.Drawn;
        chart.Drawn = chart.LaidOut = 0;
        QTest::keyClick(view, Qt::Key_P, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(!preview.isVisible(), 10000);
    };
    auto* previewButton = Child<controls::TFcBitBtn>(dialog, "PreviewEstimate");
    QTest::mouseClick(previewButton, Qt::LeftButton, {}, previewButton->rect().center());

    EXPECT_EQ(laidOut, kPages) << "each page laid out once before the preview opens";
    EXPECT_GE(drawnWhenShown, 1);
    EXPECT_LE(drawnWhenShown, 2) << "only the pages in view are drawn when the preview opens";
    EXPECT_GT(drawnAfterScroll, drawnWhenShown) << "a page scrolled to is drawn then";
    EXPECT_LT(drawnAfterScroll, kPages) << "the pages not yet shown wait";
    EXPECT_EQ(chart.LaidOut, 0) << "the print lays nothing out again";
    EXPECT_EQ(chart.Drawn, kPages) << "the print draws every page once";
    QFile printed(target);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly)) << "nothing was printed";
    const PdfFacts facts = ReadPdf(printed.readAll());
    EXPECT_EQ(facts.Pages, mailed.Pages);
    EXPECT_EQ(facts.PageSize, mailed.PageSize);
    EXPECT_EQ(facts.Text, mailed.Text);
}

// The preview opens as large as the screen, its page wide enough to read,
// and its tool bar's buttons, clicked, zoom, step from page to page and
// close it.
TEST_F(PrintDialogs, ThePreviewOpensReadableAndItsButtonsZoomTurnPagesAndClose)
{
    CountingChart chart(12, 4);
    OpenOnTiles(&chart);
    auto* gantt = Child<controls::TFcRadioButton>(dialog, "GanttChartItem");
    QTest::mouseClick(gantt, Qt::LeftButton, {}, gantt->rect().center());
    const auto button = [](TPagePreview& preview, const char* text) -> QToolButton* {
        for (auto* b : preview.findChildren<QToolButton*>())
            if (b->defaultAction() && b->defaultAction()->text() == QLatin1String(text))
                return b;
        ADD_FAILURE() << "no button " << text;
        return nullptr;
    };
    const auto click = [](QToolButton* b) {
        if (b)
            QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
    };
    bool checked = false;
    dialog.ShowPreview = [&](TPagePreview& preview) {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        EXPECT_EQ(preview.size(), area.size()) << "without a window manager to maximise it";
        ASSERT_EQ(preview.PageCount(), 3);
        EXPECT_GE(preview.Dpi(), 48) << "a page too small to read";
        preview.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
        const int opened = preview.Dpi();
        click(button(preview, "Zoom in"));
        EXPECT_GT(preview.Dpi(), opened);
        click(button(preview, "Zoom out"));
        click(button(preview, "Zoom out"));
        EXPECT_LT(preview.Dpi(), opened);
        EXPECT_EQ(preview.CurrentPage(), 0);
        click(button(preview, "Next page"));
        EXPECT_EQ(preview.CurrentPage(), 1);
        click(button(preview, "Next page"));
        click(button(preview, "Next page"));
        EXPECT_EQ(preview.CurrentPage(), 2) << "the last page stays";
        click(button(preview, "Previous page"));
        EXPECT_EQ(preview.CurrentPage(), 1);
        click(button(preview, "Close"));
        EXPECT_FALSE(preview.isVisible());
        checked = true;
    };
    auto* previewButton = Child<controls::TFcBitBtn>(dialog, "PreviewEstimate");
    QTest::mouseClick(previewButton, Qt::LeftButton, {}, previewButton->rect().center());
    EXPECT_TRUE(checked);
}

}  // namespace

namespace {

// A reader's Tab goes from the tool bar to the pages: the view says which
// page stands at its top and gives that page's texts, and says it again when
// the page changes.
TEST_F(PrintDialogs, AScreenReaderReadsThePreviewsPagesOneAfterTheOther)
{
    CountingChart chart(12, 4);
    OpenOnTiles(&chart);
    struct Said {
        QString name, description;
    };
    const auto said = [](QWidget* w) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
        return face ? Said{face->text(QAccessible::Name), face->text(QAccessible::Description)} : Said{};
    };
    const auto pages = [](TPagePreview& preview) {
        QWidget* focused = nullptr;
        for (int i = 0; i < 12 && !qobject_cast<QAbstractScrollArea*>(focused); ++i) {
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &preview, Qt::Key_Tab);
            focused = QApplication::focusWidget();
        }
        EXPECT_NE(qobject_cast<QAbstractScrollArea*>(focused), nullptr) << "Tab never reached the pages";
        return focused;
    };
    std::vector<Said> heard;
    dialog.ShowPreview = [&](TPagePreview& preview) {
        preview.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
        preview.activateWindow();
        QWidget* view = pages(preview);
        if (!view)
            return;
        heard.push_back(said(view));
        // Page Down, a screen at a time, to the end.
        for (int i = 0; i < 40; ++i) {
            QTest::keyClick(view, Qt::Key_PageDown);
            if (said(view).name != heard.back().name)
                heard.push_back(said(view));
        }
        preview.close();
    };
    auto* text = Child<controls::TFcRadioButton>(dialog, "TextReportItem");
    QTest::mouseClick(text, Qt::LeftButton, {}, text->rect().center());
    auto* previewButton = Child<controls::TFcBitBtn>(dialog, "PreviewEstimate");
    QTest::mouseClick(previewButton, Qt::LeftButton, {}, previewButton->rect().center());
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].name, "Page 1 of 1");
    EXPECT_TRUE(heard[0].description.contains("Tiles")) << heard[0].description.toStdString();

    heard.clear();
    auto* gantt = Child<controls::TFcRadioButton>(dialog, "GanttChartItem");
    QTest::mouseClick(gantt, Qt::LeftButton, {}, gantt->rect().center());
    QTest::mouseClick(previewButton, Qt::LeftButton, {}, previewButton->rect().center());
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[0].name, "Page 1 of 3");
    EXPECT_EQ(heard[1].name, "Page 2 of 3");
    EXPECT_EQ(heard[2].name, "Page 3 of 3");
}

// The pages typed into the print dialog, a key at a time (2 to 3), are the
// pages printed: the chart's first page is left out.
TEST_F(PrintDialogs, ThePagesTypedInThePrintDialogAreThePagesPrinted)
{
    CountingChart chart(12, 4);
    OpenOnTiles(&chart);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString target = QDir(folder.path()).filePath(QStringLiteral("pages.pdf"));
    bool asked = false;
    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* print = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (!print || !print->isVisible() || asked)
            return;
        asked = true;
        auto* file = print->findChild<QLineEdit*>(QStringLiteral("filename"));
        // The dialog's options, shown by its own button, offer the pages.
        for (auto* button : print->findChildren<QPushButton*>())
            if (button->isVisible() && button->text().contains(QStringLiteral("Options")))
                QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        auto* range = print->findChild<QRadioButton*>(QStringLiteral("printRange"));
        auto* from = print->findChild<QSpinBox*>(QStringLiteral("from"));
        auto* to = print->findChild<QSpinBox*>(QStringLiteral("to"));
        if (!file || !range || !from || !to || !range->isVisible() || !range->isEnabled()) {
            ADD_FAILURE() << "the print dialog offers no file or no pages to print";
            print->reject();
            return;
        }
        // The file stands in for the printer that the test cannot watch.
        TypeOver(file, target);
        QTest::mouseClick(range, Qt::LeftButton, {}, QPoint(6, range->height() / 2));
        // Pages 2 to 3, typed over each box's number.
        for (auto [box, page] : {std::pair{to, QStringLiteral("3")}, std::pair{from, QStringLiteral("2")}})
            TypeOver(box, page);
        QTest::keyClick(from, Qt::Key_Return);
    });
    answer.start();
    dialog.ShowPreview = [&](TPagePreview& preview) {
        preview.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
        preview.activateWindow();
        ASSERT_EQ(preview.PageCount(), 3);
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : &preview, Qt::Key_P, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(target) || !preview.isVisible(), 5000);
        preview.close();
    };
    auto* gantt = Child<controls::TFcRadioButton>(dialog, "GanttChartItem");
    QTest::mouseClick(gantt, Qt::LeftButton, {}, gantt->rect().center());
    auto* previewButton = Child<controls::TFcBitBtn>(dialog, "PreviewEstimate");
    QTest::mouseClick(previewButton, Qt::LeftButton, {}, previewButton->rect().center());
    answer.stop();
    ASSERT_TRUE(asked) << "the print dialog was never shown";
    QFile pdf(target);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly)) << "nothing was printed";
    const PdfFacts facts = ReadPdf(pdf.readAll());
    EXPECT_EQ(facts.Pages, 2) << "pages 2 and 3 of 3";
}


// The PDF file chosen in the print dialog can no longer be written when the
// pages go to it (its folder went meanwhile): the user is told, the preview
// stays open, and a second Print once the folder is back writes the file.
TEST_F(PrintDialogs, APrintThatFailsIsSaidAndThePreviewStaysOpen)
{
    OpenOnTiles();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QDir root(folder.path());
    ASSERT_TRUE(root.mkdir(QStringLiteral("out")));
    const QString target = root.filePath(QStringLiteral("out/schedule.pdf"));
    int asked = 0;
    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QPrintDialog* print = PrintDialogToAnswer();
        if (!print)
            return;
        ++asked;
        // The first time the folder goes once the dialog has checked the file.
        if (asked == 1)
            QObject::connect(print, &QDialog::finished, [&root] { QDir(root.filePath("out")).removeRecursively(); });
        PrintToFile(print, target);
    });
    answer.start();
    bool stayedOpen = false;
    dialog.ShowPreview = [&](TPagePreview& preview) {
        preview.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
        preview.activateWindow();
        const auto press = [&] {
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus ? focus : &preview, Qt::Key_P, Qt::ControlModifier);
        };
        press();
        QTRY_VERIFY_WITH_TIMEOUT(!host.errors.isEmpty() || !preview.isVisible(), 5000);
        stayedOpen = preview.isVisible();
        if (!stayedOpen)
            return;
        // The second time the user clicks Print in the preview's tool bar.
        ASSERT_TRUE(root.mkdir(QStringLiteral("out")));
        QToolButton* print = nullptr;
        for (auto* button : preview.findChildren<QToolButton*>())
            if (button->defaultAction() == preview.PrintAction())
                print = button;
        ASSERT_NE(print, nullptr);
        QTest::mouseClick(print, Qt::LeftButton, {}, print->rect().center());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(target) || asked > 2, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!preview.isVisible(), 5000);
        preview.close();
    };
    auto* previewButton = Child<controls::TFcBitBtn>(dialog, "PreviewEstimate");
    QTest::mouseClick(previewButton, Qt::LeftButton, {}, previewButton->rect().center());
    answer.stop();
    ASSERT_GE(asked, 1) << "the print dialog was never shown";
    ASSERT_EQ(host.errors.size(), 1) << "the failed print was not said";
    EXPECT_TRUE(host.errors[0].contains(target)) << host.errors[0].toStdString();
    EXPECT_TRUE(stayedOpen) << "the preview closed on a failed print";
    EXPECT_EQ(asked, 2);
    QFile pdf(target);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly)) << "the second print wrote nothing";
    EXPECT_TRUE(ReadPdf(pdf.readAll()).Text.contains("Tiles"));
    // The file has no window of its own: the dialog the user comes back to
    // says where the schedule went.
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.StatusText().toStdString(),
              ("The schedule was printed to " + QDir::toNativeSeparators(target) + ".").toStdString());
}


// The PDF file chosen in the print dialog is written beside its name and put
// in place whole: a full disk or a failed rename leaves the file that was
// there as it was, nothing of the new one beside it, and says what failed
// with the file's name; a link planted at the name is replaced, never
// written through to the file it leads to.
TEST_F(PrintDialogs, APrintToAFileThatFailsKeepsTheFileThatWasThere)
{
    OpenOnTiles();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QDir root(folder.path());
    ASSERT_TRUE(root.mkdir(QStringLiteral("out")) && root.mkdir(QStringLiteral("elsewhere")));
    const QString target = root.filePath(QStringLiteral("out/schedule.pdf"));
    const QString victim = root.filePath(QStringLiteral("elsewhere/victim.pdf"));
    const QByteArray before = "%PDF-1.4 the schedule printed yesterday\n";
    const auto put = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
    };
    const auto read = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    };
    const std::string targetPath = QFile::encodeName(target).toStdString();
    struct Case {
        const char* what;
        bool link;                                      // a link at the name, to victim
        std::function<void(db::test::FailingFs&)> fail;  // the disk's fault
        const char* said;                               // "" when the print succeeds
    };
    const Case cases[] = {
        {"a link planted at the file's name", true, nullptr, ""},
        {"a full disk", false,
         [&](db::test::FailingFs& fs) {
             fs.diskFullFor = [](const std::string& path) { return path.find("schedule.pdf") != std::string::npos; };
         },
         "No space left on device"},
        {"a rename that fails", false,
         [&](db::test::FailingFs& fs) {
             fs.failOp = [&](db::test::FailingFs::Op op, const std::string& path) {
                 return op == db::test::FailingFs::Op::Rename && path == targetPath;
             };
         },
         "Input/output error"},
    };
    // The dialog asks before it overwrites the file that is there: its box
    // runs inside the key that answered the dialog, so another timer answers.
    QTimer overwrite;
    overwrite.setInterval(10);
    QObject::connect(&overwrite, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            if (QAbstractButton* yes = box->button(QMessageBox::Yes))
                QTest::mouseClick(yes, Qt::LeftButton, {}, yes->rect().center());
    });
    overwrite.start();
    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (QPrintDialog* print = PrintDialogToAnswer())
            PrintToFile(print, target);
    });
    answer.start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(target);
        ASSERT_TRUE(put(victim, before));
        ASSERT_TRUE(c.link ? QFile::link(victim, target) : put(target, before));
        host.errors.clear();
        db::test::FailingFs failing;
        if (c.fail)
            c.fail(failing);
        db::SetFileSystem(&failing);
        bool stayedOpen = false;
        dialog.ShowPreview = [&](TPagePreview& preview) {
            preview.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
            preview.activateWindow();
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus ? focus : &preview, Qt::Key_P, Qt::ControlModifier);
            QTRY_VERIFY_WITH_TIMEOUT(!host.errors.isEmpty() || !preview.isVisible(), 5000);
            stayedOpen = preview.isVisible();
            preview.close();
        };
        auto* previewButton = Child<controls::TFcBitBtn>(dialog, "PreviewEstimate");
        QTest::mouseClick(previewButton, Qt::LeftButton, {}, previewButton->rect().center());
        db::SetFileSystem(nullptr);
        EXPECT_EQ(read(victim).toStdString(), before.toStdString()) << "the file the link leads to was written";
        const QFileInfo written(target);
        EXPECT_FALSE(written.isSymLink());
        EXPECT_EQ(QDir(root.filePath("out")).entryList(QDir::Files | QDir::System | QDir::Hidden),
                  QStringList{QStringLiteral("schedule.pdf")})
            << "a part of the new file was left beside it";
        if (*c.said == '\0') {
            EXPECT_TRUE(host.errors.isEmpty()) << host.errors.join('\n').toStdString();
            EXPECT_TRUE(ReadPdf(read(target)).Text.contains("Tiles"));
            continue;
        }
        EXPECT_TRUE(stayedOpen) << "the preview closed on a failed print";
        ASSERT_EQ(host.errors.size(), 1) << "the failed print was not said";
        EXPECT_TRUE(host.errors[0].contains(target)) << host.errors[0].toStdString();
        EXPECT_TRUE(host.errors[0].contains(QLatin1String(c.said))) << host.errors[0].toStdString();
        EXPECT_EQ(read(target).toStdString(), before.toStdString()) << "the file that was there is lost";
    }
    answer.stop();
    overwrite.stop();
}

}  // namespace

namespace {

// What a reader hears of a page is its words: the tick marks of the bar
// chart's time axis are drawn with a glyph, and are left out of the text.
TEST_F(PrintDialogs, AScreenReaderHearsTheBarChartsWordsWithoutItsTickMarks)
{
    OpenOnTiles();
    QString heard;
    dialog.ShowPreview = [&](TPagePreview& preview) {
        preview.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
        preview.activateWindow();
        QWidget* focused = nullptr;
        for (int i = 0; i < 12 && !qobject_cast<QAbstractScrollArea*>(focused); ++i) {
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &preview, Qt::Key_Tab);
            focused = QApplication::focusWidget();
        }
        ASSERT_NE(qobject_cast<QAbstractScrollArea*>(focused), nullptr) << "Tab never reached the pages";
        heard = QAccessible::queryAccessibleInterface(focused)->text(QAccessible::Description);
        preview.close();
    };
    auto* bars = Child<controls::TFcRadioButton>(dialog, "AnnotatedBarChartItem");
    QTest::mouseClick(bars, Qt::LeftButton, {}, bars->rect().center());
    auto* previewButton = Child<controls::TFcBitBtn>(dialog, "PreviewEstimate");
    QTest::mouseClick(previewButton, Qt::LeftButton, {}, previewButton->rect().center());
    for (const char* words : {"Customer : Job", "Tiles", "Status"})
        EXPECT_TRUE(heard.contains(QLatin1String(words))) << words << " in " << heard.toStdString();
    EXPECT_FALSE(heard.contains(QLatin1Char('|'))) << heard.toStdString();
}

}  // namespace
