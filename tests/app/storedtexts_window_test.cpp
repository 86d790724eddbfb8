// What a field shows is what its table keeps, for the texts a person types
// key by key without a pause and then leaves, on an American and on a German
// desk: each window's field walked as the user walks it, the record read back
// as another program reads the table (python3-dbfread) and held against the
// field. The tables keep Windows ANSI (code page 1252): "ä", "ß" and "€" take
// one byte each and come back as typed; a letter the code page lacks ("ę") is
// refused in words on the window's status bar, the text kept in its field
// marked "Not saved", and nothing is written in its place (no '?', no cut).
// A field that took more than it stored lost the rest without a word.
#include "app/features/allfeatures.h"
#include "company/mycompanypage.h"
#include "controls/buttons/fcbitbtn.h"
#include "controls/data/fcdbedit.h"
#include "controls/data/fcdbgridmodel.h"
#include "controls/status/fcstatusbar.h"
#include "controls/tabs/fcpagecontrol.h"
#include "customers/customerpage.h"
#include "data/layouts/namefit.h"
#include "data/nametexts.h"
#include "support/typedletters.h"
#include "tasks/addtaskform.h"
#include "settings/setupdialog.h"
#include "settings/utilitiespage.h"
#include "pressbutton.h"
#include "querypagefixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

namespace tw::app {
namespace {

// One field of each table as another program reads it: its texts, one a
// line, in UTF-8 whatever the desk's locale.
QString StoredFieldTexts(const std::string& path, const char* field)
{
    QProcess reader;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PYTHONIOENCODING"), QStringLiteral("utf-8"));
    reader.setProcessEnvironment(env);
    reader.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, dbfread\n"
                                 "for r in dbfread.DBF(sys.argv[1], char_decode_errors='strict'):\n"
                                 "    print(str(r[sys.argv[2]] or '').strip())\n"),
                  QString::fromStdString(path), QString::fromLatin1(field)});
    if (!reader.waitForFinished(60000))
        return QStringLiteral("(dbfread did not finish)");
    return QString::fromUtf8(reader.readAllStandardOutput() + reader.readAllStandardError());
}

// A text of exactly n characters made of words a desk in either country
// types, with letters the tables keep in one byte each ("ä", "ß", "€").
QString TextOfLength(int n)
{
    const QString words = QStringLiteral("Müller & Söhne Straßenbau, Gießen: 1.250 € ");
    QString text;
    while (text.size() < n)
        text += words;
    text.truncate(n);
    // A last blank would be the table's padding when read back.
    if (text.endsWith(u' '))
        text[n - 1] = u'x';
    return text;
}

class StoredTextsTest : public QueryPageTest, public ::testing::WithParamInterface<const char*> {
protected:
    const char* LocaleName() const override { return GetParam(); }

    std::string SharedFile(const char* file) { return window.Session().State.ScheduleFolder + "/" + file; }
    void ActivateMain()
    {
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window)) << "waited for the main window to be active";
    }
    // A click into the field and its text selected, as a user types over it.
    static void ClickIntoField(QLineEdit* field)
    {
        QTest::mouseClick(field, Qt::LeftButton, {}, field->rect().center());
        ASSERT_TRUE(field->hasFocus()) << field->objectName().toStdString() << " took the click";
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    }
    // The cell's editor opened by F2 on the row the user clicks, its text selected.
    QLineEdit* OpenCell(const char* grid, const std::string& row)
    {
        ActivateMain();
        auto* view = Find<QTableView>(grid);
        ClickRow(view, row);
        QTest::keyClick(view, Qt::Key_F2);
        auto* cell = qobject_cast<QLineEdit*>(view->indexWidget(view->currentIndex()));
        if (cell)
            QTest::keyClick(cell, Qt::Key_A, Qt::ControlModifier);
        return cell;
    }
};

// Each field a person types into, in the window it is typed in: opened and
// clicked into as the user does (its text selected), left as the user leaves
// it, the table and field its text is kept in, the window's status bar.
struct StoredField {
    const char* name;
    std::function<QLineEdit*()> open;
    std::function<void(QLineEdit*)> leave;
    std::function<QString()> stored;
    std::function<QString()> said;
    std::function<bool(QLineEdit*)> marked;  // the text shown is marked "Not saved"
    int width;  // what the field takes: its table field's width, or the path's narrower rule
    // Typed in the setup dialog, which the Utilities page's button opens
    // modally (and lets go as it closes); Escape there closes it.
    bool inSetup = false;
};

TEST_P(StoredTextsTest, EachTypedTextIsStoredAsItsFieldShowsItOrRefusedInWords)
{
    tasks::TAddTask* editor = nullptr;
    const auto mainBar = [&] { return window.StatusText(0); };
    const auto tab = [](QLineEdit* field) { QTest::keyClick(field, Qt::Key_Tab); };
    const auto enter = [](QLineEdit* field) {
        QTest::keyClick(field, Qt::Key_Return);
        QCoreApplication::processEvents();  // a cell's editor hands its text over once its key is done
    };
    const auto customerField = [&](const char* edit) {
        return [this, edit]() -> QLineEdit* {
            ActivateMain();
            testing::ClickTab(window, TMainScreen::CustomerTabPage);
            auto* field = window.Features().Customers->Page()->findChild<QLineEdit*>(QLatin1String(edit));
            if (field)
                ClickIntoField(field);
            return field;
        };
    };
    // The text-field rows are marked by their field, a grid's by its cell.
    const auto fieldMarked = [](QLineEdit* field) { return controls::MarkedUnsaved(field); };
    const auto cellMarked = [&](const char* grid) {
        return [this, grid](QLineEdit*) {
            auto* view = Find<QTableView>(grid);
            return view->currentIndex().data(controls::kCellUnsavedRole).toBool();
        };
    };
    // A field of a setup page, the page's tab clicked first.
    const auto setupField = [&](const char* edit,
                                controls::TFcTabSheet* (settings::TQMSetup::*sheet)() const) {
        return [this, edit, sheet]() -> QLineEdit* {
            settings::TQMSetup* setup = window.Features().Utilities->ShownSetupDialog();
            if (!setup)
                return nullptr;
            // Active as the window manager makes a dialog that comes up.
            setup->activateWindow();
            EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == setup; }, 5000))
                << "waited for the setup dialog to be active";
            auto* pages = setup->findChild<controls::TFcPageControl*>("GeneralSetupTabs");
            const controls::TRect r = pages->TabRect((setup->*sheet)()->TabIndex());
            QTest::mouseClick(pages, Qt::LeftButton, {},
                              QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
            auto* field = setup->findChild<QLineEdit*>(QLatin1String(edit));
            if (field)
                ClickIntoField(field);
            return field;
        };
    };
    const auto setupButton = [this](const char* button) {
        return [this, button](QLineEdit*) {
            auto* save =
                window.Features().Utilities->ShownSetupDialog()->findChild<controls::TFcBitBtn*>(button);
            QTest::mouseClick(save, Qt::LeftButton, {}, save->rect().center());
        };
    };
    const auto setupBar = [this] {
        settings::TQMSetup* setup = window.Features().Utilities->ShownSetupDialog();
        return setup ? setup->findChild<controls::TFcStatusBar*>("StatusBar")->PanelText(0) : QString();
    };
    // In the order a user may walk them: each longest text renames what
    // the rows after it no longer look for.
    const std::vector<StoredField> fields = {
        {"task editor's description",
         [&]() -> QLineEdit* {
             testing::ClickTab(window, TMainScreen::SelectPage);
             editor = OpenEditorOnKitchen("Bob");
             auto* field = editor->findChild<QLineEdit*>("TaskDesc");
             ClickIntoField(field);
             return field;
         },
         enter, [&] { return StoredFieldTexts(SharedFile("ICharts.DBF"), "DESC"); },
         [&] { return editor->findChild<controls::TFcStatusBar*>("StatusBar")->PanelText(0); }, fieldMarked,
         data::CharFieldWidth("ICharts.DBF", "DESC")},
        {"resource's name in its grid cell",
         [&] {
             testing::ClickTab(window, TMainScreen::SelectPage);
             return OpenCell("CrewsGrid", "Bob");
         },
         enter, [&] { return StoredFieldTexts(window.Session().Data().CrewsTable.path(), "DESC"); }, mainBar,
         cellMarked("CrewsGrid"), data::kQuickBooksNameLength},
        {"job's name in its grid cell",
         [&] {
             testing::ClickTab(window, TMainScreen::SelectPage);
             ClickRow(Find<QTableView>("CustomerGrid"), "Ames");
             return OpenCell("JobsGrid", "Kitchen");
         },
         enter, [&] { return StoredFieldTexts(window.Session().Data().JobsTable.path(), "DESC"); }, mainBar,
         cellMarked("JobsGrid"), data::kQuickBooksNameLength},
        {"customer's e-mail address", customerField("DBEdit13"), tab,
         [&] { return StoredFieldTexts(window.Session().Data().CustomersTable.path(), "EMAIL1"); }, mainBar,
         fieldMarked, data::CharFieldWidth("customers.dbf", "EMAIL1")},
        {"customer's last name", customerField("DBEdit1"), tab,
         [&] { return StoredFieldTexts(window.Session().Data().CustomersTable.path(), "LAST"); }, mainBar,
         fieldMarked, data::CharFieldWidth("customers.dbf", "LAST")},
        {"setup's name of a job status", setupField("PendingD", &settings::TQMSetup::JobStatusTab),
         setupButton("SaveJobStatusDefs"),
         [&] { return StoredFieldTexts(window.Session().Data().ParamsTable.path(), "PENDING"); }, setupBar,
         fieldMarked, data::CharFieldWidth("params.dbf", "PENDING"), true},
        {"setup's mail server", setupField("DBEdit39", &settings::TQMSetup::EMailSetupTab),
         setupButton("SaveEMailSettings"),
         [&] { return StoredFieldTexts(window.Session().Data().ETable.path(), "EMAILH"); }, setupBar,
         fieldMarked, data::CharFieldWidth("eparams.dbf", "EMAILH"), true},
        {"my company's name",
         [&]() -> QLineEdit* {
             ActivateMain();
             testing::ClickTab(window, TMainScreen::MyCompanyPage);
             auto* field = window.findChild<company::TMyCompanyPage*>()->findChild<QLineEdit*>("CompanyName");
             if (field)
                 ClickIntoField(field);
             return field;
         },
         tab, [&] { return StoredFieldTexts(window.Session().Data().MyCompanyTable.path(), "MYCOMPY"); },
         mainBar, fieldMarked, data::CharFieldWidth("mycomp.dbf", "MYCOMPY")},
    };
    for (const StoredField& f : fields) {
        SCOPED_TRACE(f.name);
        ASSERT_GT(f.width, 0);
        const QString longest = TextOfLength(f.width + 1);
        const QString without = QStringLiteral("Przęsło Gdańsk");  // "ę" and "ń": no code page 1252 byte
        const struct {
            const char* name;
            QString typed;
            bool refused;
        } texts[] = {{"a letter the tables have no byte for", without, true},
                     {"one key past its width", longest, false}};
        for (const auto& t : texts) {
            SCOPED_TRACE(t.name);
            const auto walk = [&] {
                const QString before = t.refused ? f.stored() : QString();
                QLineEdit* field = f.open();
                ASSERT_NE(field, nullptr) << "the field opened";
                const QPointer<QLineEdit> guarded(field);
                tw::testing::TypeLetters(field, t.typed);
                const QString shown = field->text();
                EXPECT_EQ(shown, t.refused ? t.typed : t.typed.left(f.width))
                    << "what the field took of the keys";
                f.leave(field);
                const QString stored = f.stored();
                if (!t.refused) {
                    // The table pads a text with blanks: a last blank typed is no part of it.
                    QString kept = shown;
                    while (kept.endsWith(u' '))
                        kept.chop(1);
                    EXPECT_TRUE(stored.split(u'\n').contains(kept))
                        << "the field showed \"" << shown.toStdString() << "\"; the table holds:\n"
                        << stored.toStdString();
                    EXPECT_FALSE(guarded && f.marked(guarded));
                } else {
                    EXPECT_EQ(stored, before) << "nothing written in place of the refused text";
                    EXPECT_TRUE(f.said().contains(u'ę'))
                        << "said on the status bar: " << f.said().toStdString();
                    // The field keeps the text, or a grid's cell opens its editor over it again.
                    QLineEdit* kept = guarded && guarded->isVisible()
                        ? guarded.data()
                        : qobject_cast<QLineEdit*>(QApplication::focusWidget());
                    ASSERT_NE(kept, nullptr) << "the refused text's field";
                    EXPECT_EQ(kept->text(), t.typed) << "the refused text stays to be mended";
                    EXPECT_TRUE(f.marked(kept)) << "marked \"Not saved\"";
                    if (f.inSetup)
                        return;  // the dialog goes with its Escape
                    // Escape in it, clicked into, shows the saved text again.
                    QTest::mouseClick(kept, Qt::LeftButton, {}, kept->rect().center());
                    QTest::keyClick(kept, Qt::Key_Escape);
                    QCoreApplication::processEvents();
                    // The word of the refusal goes with the text it was said of.
                    EXPECT_FALSE(f.said().startsWith(QStringLiteral("Not saved")))
                        << "the saved text is shown again and the bar still reads: "
                        << f.said().toStdString();
                }
            };
            if (f.inSetup) {
                ActivateMain();
                testing::ClickTab(window, TMainScreen::UtilitiesPage);
                QWidget* button =
                    window.Features().Utilities->Page()->findChild<controls::TFcBitBtn*>("SetupQM");
                // Walked in the dialog's own loop, which is left once done.
                bool walked = false;
                QTimer::singleShot(0, [&] {
                    walk();
                    walked = true;
                    if (settings::TQMSetup* setup = window.Features().Utilities->ShownSetupDialog())
                        setup->reject();
                });
                QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
                EXPECT_TRUE(walked) << "the setup dialog opened from the Utilities page";
            } else {
                walk();
            }
            if (editor && editor->isVisible())
                static_cast<QDialog*>(editor)->reject();
            for (const MessageBoxRequest& box : recorder.Boxes)
                ADD_FAILURE() << "a box the next key would answer: " << box.Text.toStdString();
            recorder.Boxes.clear();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Desks, StoredTextsTest, ::testing::Values("en_US", "de_DE"));

}  // namespace
}  // namespace tw::app
