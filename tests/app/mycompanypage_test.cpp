// The My company tab in the main window: what is typed there is the shared
// company record another program reads, and every report prints it.
#include "app/mainscreen.h"
#include "company/mycompanypage.h"
#include "controls/choices/fcglyphbutton.h"
#include "platform/datetime/localetexts.h"
#include "platform/db/table.h"
#include "reporttext.h"
#include "sampleschedule.h"
#include "testapplication.h"
#include "support/december.h"
#include "support/typedletters.h"
#include "support/unsavedmarks.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace tw::app {
namespace {

using fixtures::Day;

class MyCompanyPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        locale::PinLocale("en_US");
        window.StartTimer();
        ASSERT_TRUE(window.Session().State.TablesOpen);
        const std::int32_t ann = examples::AddSampleResource(window, "Ann");
        examples::AddSampleTask(window, ann, {"Ames", "Kitchen", "Fit units", Day(7, 10), 2});
        window.show();
        window.StartClock()->stop();
        window.TabControl()->setCurrentIndex(MyCompanyPage);
        page = window.findChild<company::TMyCompanyPage*>(QStringLiteral("MyCompanyPage"));
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(page->isVisible());
    }
    // Types into the field and leaves it, as a user does.
    void Type(const char* name, const QString& text)
    {
        auto* edit = page->findChild<QLineEdit*>(QLatin1String(name));
        ASSERT_NE(edit, nullptr) << name;
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    testing::ApplicationInUse application;
    testing::FreshUser user;
    testing::Recorder recorder;
    TMainScreen window;
    company::TMyCompanyPage* page = nullptr;
};

TEST_F(MyCompanyPageTest, TheTypedCompanyIsSharedAndPrintedOnEveryReport)
{
    Type("CompanyName", QStringLiteral("Fernhollow Painting"));
    Type("Address1", QStringLiteral("12 Mill Lane"));
    Type("City", QStringLiteral("Dayton"));
    Type("State", QStringLiteral("OH"));
    Type("PostalCode", QStringLiteral("45402"));
    Type("Phone", QStringLiteral("555-0199"));
    if (const char* dir = std::getenv("TARNWICK_SCREENSHOTS"))
        window.grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/my-company.png"));
    window.TabControl()->setCurrentIndex(SelectPage);

    // Another program reads the shared record.
    const QStringList letterhead{QStringLiteral("MYCOMPY"), QStringLiteral("MYADDR1"), QStringLiteral("MYCITY"),
                                 QStringLiteral("MYSTATE"), QStringLiteral("MYPOSTAL"), QStringLiteral("MYPHONE")};
    EXPECT_EQ(testing::DbfRecords(window.Session().Data().MyCompanyTable.path(), letterhead),
              "Fernhollow Painting|12 Mill Lane|Dayton|OH|45402|555-0199\n");

    for (int type : {reports::AnnotatedBarChart, reports::TextReport, reports::ResourceSummary}) {
        const QString text = testing::ChosenReportText(window, type);
        EXPECT_TRUE(text.contains(QStringLiteral("Fernhollow Painting 12 Mill Lane Dayton OH 555-0199")))
            << type << text.toStdString();
    }

    // Shown again, the page shows the record.
    window.TabControl()->setCurrentIndex(MyCompanyPage);
    EXPECT_EQ(page->findChild<QLineEdit*>(QStringLiteral("CompanyName"))->text(), "Fernhollow Painting");
}

// The currency symbol typed on the page is the company's: kept in the shared
// record, and every cost of the reports is printed with it.
TEST_F(MyCompanyPageTest, TheTypedCurrencySymbolIsTheReportsOwn)
{
    Type("CurrencySymbol", QStringLiteral("CHF"));
    EXPECT_EQ(testing::DbfRecords(window.Session().Data().MyCompanyTable.path(), {QStringLiteral("TITLE")}),
              "CHF\n");
    window.TabControl()->setCurrentIndex(SelectPage);
    window.Features().Printing->Open({0, 14, 1, 14, Day(7, 0), Day(21, 0)});
    reports::TPrintPreview* print = window.Features().Printing->Dialog();
    ASSERT_NE(print, nullptr);
    print->SetChartTypeIndex(reports::TextReport);
    auto* totals = print->findChild<controls::TFcCheckBox*>(QStringLiteral("IncludeTotals"));
    ASSERT_NE(totals, nullptr);
    if (!totals->Checked())
        QTest::mouseClick(totals, Qt::LeftButton, {}, QPoint(6, totals->height() / 2));
    ASSERT_TRUE(totals->Checked());
    const reports::PdfResult pdf = print->ChosenReportPdf();
    print->close();
    const QString text = reports::testing::ReadPdf(pdf.Pdf).Text;
    EXPECT_TRUE(text.contains(QStringLiteral("Grand total:")) && text.contains(QStringLiteral("CHF")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1Char('$'))) << text.toStdString();
    for (const MessageBoxRequest& box : recorder.Boxes)
        ADD_FAILURE() << box.Text.toStdString();
}

// An address of five lines pasted into Address line 2 is kept as one line:
// the record and every report's footer carry no line break.
TEST_F(MyCompanyPageTest, FivePastedLinesAreOneAddressLine)
{
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window)) << "the main window made active";
    Type("CompanyName", QStringLiteral("Fernhollow Painting"));
    auto* line2 = page->findChild<QLineEdit*>(QStringLiteral("Address2"));
    ASSERT_NE(line2, nullptr);
    QTest::mouseClick(line2, Qt::LeftButton, {}, line2->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == line2; }, 2000))
        << "the click put the focus in the field";
    QApplication::clipboard()->setText(QStringLiteral("Unit 4\nRear\nBarn\nGate 2\nEast"));
    QTest::keyClick(line2, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(line2, Qt::Key_Tab);
    window.TabControl()->setCurrentIndex(SelectPage);

    const QStringList fields{QStringLiteral("MYCOMPY"), QStringLiteral("MYADDR2")};
    EXPECT_EQ(testing::DbfRecords(window.Session().Data().MyCompanyTable.path(), fields),
              "Fernhollow Painting|Unit 4 Rear Barn Gate 2 East\n");
    for (int type : {reports::AnnotatedBarChart, reports::TextReport, reports::ResourceSummary}) {
        const QString text = testing::ChosenReportText(window, type);
        EXPECT_TRUE(text.contains(QStringLiteral("Unit 4 Rear Barn Gate 2 East"))) << type << text.toStdString();
    }
    for (const MessageBoxRequest& box : recorder.Boxes)
        ADD_FAILURE() << box.Text.toStdString();
}

// A company name with a letter the table cannot hold, typed key by key and
// left: the status bar names the field (no box the next key would answer),
// the Tab goes on, the name stays in its field marked
// not saved, and the shared record keeps the name it held; Escape shows that.
TEST_F(MyCompanyPageTest, ARefusedNameStaysMarkedNotSavedAndTheRecordKeepsItsOwn)
{
    using tw::testing::UnsavedMarks;
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window)) << "the main window made active";
    Type("CompanyName", QStringLiteral("Fernhollow Painting"));
    auto* name = page->findChild<QLineEdit*>(QStringLiteral("CompanyName"));
    ASSERT_NE(name, nullptr);
    const QString typed = QString::fromUtf8("Łódź Tiling");
    QTest::mouseClick(name, Qt::LeftButton, {}, name->rect().center());
    QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
    tw::testing::TypeLetters(name, typed);
    QTest::keyClick(name, Qt::Key_Tab);
    EXPECT_TRUE(recorder.Boxes.empty()) << "said in the status bar, not in a box";
    EXPECT_TRUE(window.StatusText(0).contains(QString::fromUtf8("\"Łź\""))) << window.StatusText(0).toStdString();
    EXPECT_NE(QApplication::focusWidget(), name) << "the Tab went on";
    QTest::mouseClick(name, Qt::LeftButton, {}, name->rect().center());
    EXPECT_EQ(name->text(), typed);
    EXPECT_EQ(UnsavedMarks(name), tw::testing::kAllUnsavedMarks);
    const QStringList fields{QStringLiteral("MYCOMPY")};
    const std::string path = window.Session().Data().MyCompanyTable.path();
    EXPECT_EQ(testing::DbfRecords(path, fields), "Fernhollow Painting\n");
    QTest::keyClick(name, Qt::Key_Escape);
    EXPECT_EQ(name->text(), "Fernhollow Painting");
    EXPECT_EQ(UnsavedMarks(name), "");
    QTest::keyClick(name, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), name);
    EXPECT_EQ(testing::DbfRecords(path, fields), "Fernhollow Painting\n");
    EXPECT_TRUE(recorder.Boxes.empty());
}

// A typist goes on at once after a refused name: the address typed in the
// next field and left by Tab stays as typed, no box comes up for the name
// (the next typed key would answer it), the name stays marked, not saved,
// and the record is stored whole once the name is mended.
TEST_F(MyCompanyPageTest, TheFieldTypedAfterARefusedNameNeedsNoBoxAndIsStoredWithTheMend)
{
    using tw::testing::UnsavedMarks;
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window)) << "the main window made active";
    Type("CompanyName", QStringLiteral("Fernhollow Painting"));
    Type("Address1", QStringLiteral("12 Mill Road"));
    auto* name = page->findChild<QLineEdit*>(QStringLiteral("CompanyName"));
    auto* address = page->findChild<QLineEdit*>(QStringLiteral("Address1"));
    ASSERT_NE(name, nullptr);
    ASSERT_NE(address, nullptr);
    const QString typed = QString::fromUtf8("Łąka Ogrody");
    QTest::mouseClick(name, Qt::LeftButton, {}, name->rect().center());
    QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
    tw::testing::TypeLetters(name, typed);
    QTest::keyClick(name, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), address) << "the Tab went on to the address";
    QTest::keyClick(address, Qt::Key_A, Qt::ControlModifier);
    for (const QChar c : QStringLiteral("3 Field Lane"))
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);

    EXPECT_TRUE(recorder.Boxes.empty()) << recorder.Boxes.front().Text.toStdString();
    EXPECT_EQ(address->text(), "3 Field Lane");
    EXPECT_EQ(name->text(), typed);
    EXPECT_EQ(UnsavedMarks(name), tw::testing::kAllUnsavedMarks);
    EXPECT_TRUE(window.StatusText(0).startsWith(QStringLiteral("Not saved")));
    EXPECT_TRUE(window.StatusText(0).contains(QString::fromUtf8("\"Łą\""))) << window.StatusText(0).toStdString();

    // The name mended, the record is stored whole: the address typed after it too.
    QTest::mouseClick(name, Qt::LeftButton, {}, name->rect().center());
    QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
    for (const QChar c : QStringLiteral("Meadow Gardens"))
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(recorder.Boxes.empty()) << recorder.Boxes.front().Text.toStdString();
    const std::string path = window.Session().Data().MyCompanyTable.path();
    EXPECT_EQ(testing::DbfRecords(path, {QStringLiteral("MYCOMPY"), QStringLiteral("MYADDR1")}),
              "Meadow Gardens|3 Field Lane\n");
    EXPECT_EQ(UnsavedMarks(name), "");
}

// Another workstation typing in My company holds the record while a phone
// number is typed here: the first key is refused, and once the record is let
// go the rest of the run must not be stored without it ("17-555-0111" for
// "217-555-0111"). Every key of the run is refused; once the user has left
// the field, the number typed again is stored whole.
TEST_F(MyCompanyPageTest, APhoneTypedWhileAnotherDeskLetsTheRecordGoIsNeverStoredWithAKeyMissing)
{
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window)) << "the main window made active";
    Type("CompanyName", QStringLiteral("Fernhollow Painting"));
    auto* phone = page->findChild<QLineEdit*>(QStringLiteral("Phone"));
    ASSERT_NE(phone, nullptr);
    const std::filesystem::path path = window.Session().Data().MyCompanyTable.path();
    const QStringList fields{QStringLiteral("MYPHONE")};
    const std::string before = testing::DbfRecords(path.string(), fields);
    db::Table otherDesk;
    otherDesk.setFolder(path.parent_path().string());
    otherDesk.setTableName(path.stem().string());
    otherDesk.open();
    otherDesk.first();
    otherDesk.edit();
    QTest::mouseClick(phone, Qt::LeftButton, {}, phone->rect().center());
    QTest::keyClick(phone, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(phone, '2');
    const QString refusal = window.StatusText(0);
    EXPECT_TRUE(refusal.startsWith(QStringLiteral("Not saved"))) << refusal.toStdString();
    otherDesk.cancel();
    otherDesk.close();
    for (const QChar c : QStringLiteral("17-555-0111"))
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    EXPECT_EQ(window.StatusText(0), refusal) << "the run's keys are refused as its first was";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), phone) << "the Tab went on";
    EXPECT_EQ(testing::DbfRecords(path.string(), fields), before);

    QTest::mouseClick(phone, Qt::LeftButton, {}, phone->rect().center());
    QTest::keyClick(phone, Qt::Key_A, Qt::ControlModifier);
    for (const QChar c : QStringLiteral("217-555-0111"))
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(testing::DbfRecords(path.string(), fields), "217-555-0111\n");
    EXPECT_TRUE(recorder.Boxes.empty()) << recorder.Boxes.front().Text.toStdString();
}

}  // namespace
}  // namespace tw::app
