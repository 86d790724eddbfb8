/*
 * Tests the lookup dialog: its form's prefix search, and how typing and arrow keys move the list
 * selection. It also checks how Ok and Cancel set SelectedIndex, SelectedItem and the caller's
 * edit, and how the prompt and help settings shape the form. The fixture holds one dialog with
 * three items. ExecuteWith polls with a zero-interval timer until the form is the active modal
 * widget, runs the test's action on it, and returns Execute's result: true after Ok and false
 * after Cancel. Ok and Cancel click the form's own buttons.
 */
#include "entryfixture.h"

#include "controls/entry/fclookup.h"

#include <QTimer>

#include <gtest/gtest.h>

namespace tw::controls::testing {
namespace {

struct Lookup : EntryFixture {
    TFcLookupDialog dialog;
    Lookup() { dialog.List = {QStringLiteral("Alpha"), QStringLiteral("beta"), QStringLiteral("Beta2")}; }
    // Runs action on the form once it shows, then executes the dialog.
    bool ExecuteWith(std::function<void(TFcLookupForm*)> action)
    {
        // Polls until the form runs modally.
        auto* poll = new QTimer;
        // The timer fires from inside Execute's modal loop. Stopping it and calling deleteLater
        // makes the action run once and frees the parentless timer.
        QObject::connect(poll, &QTimer::timeout, [poll, action] {
            auto* form = qobject_cast<TFcLookupForm*>(QApplication::activeModalWidget());
            if (!form)
                return;
            poll->stop();
            poll->deleteLater();
            action(form);
        });
        poll->start(0);
        return dialog.Execute();
    }
    static void Ok(TFcLookupForm* f) { f->PnlButtons->ButtonOf(TFcDialogButtons::Ok)->Click(); }
    static void Cancel(TFcLookupForm* f) { f->PnlButtons->ButtonOf(TFcDialogButtons::CancelButton)->Click(); }
};

TEST_F(Lookup, FindClosestIsTheFirstPrefixInAnyCase)
{
    TFcLookupForm form;
    for (const QString& s : dialog.List)
        form.LstSelections->Add(s);
    struct Case {
        const char* text;
        int index;
    };
    // The empty text matches the first item, and matching ignores case. "BE" finds "beta" at 1
    // before "Beta2", while a text longer than every item it starts like gives -1.
    const Case cases[] = {{"", 0}, {"a", 0}, {"BE", 1}, {"beta2", 2}, {"Betas", -1}, {"x", -1}, {"alphabet", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(form.FindClosest(QString::fromUtf8(c.text)), c.index) << c.text;
}

TEST_F(Lookup, SearchSelectsTheClosestAndKeepsItWithoutMatch)
{
    int index = -2;
    const bool ok = ExecuteWith([&](TFcLookupForm* f) {
        EXPECT_EQ(f->LstSelections->ItemIndex(), 0) << "the empty search selects the first";
        QTest::keyClicks(f->EdtSearch, QStringLiteral("BE"));
        EXPECT_EQ(f->LstSelections->ItemIndex(), 1);
        // "BEx" matches nothing, so the selection stays at 1.
        QTest::keyClicks(f->EdtSearch, QStringLiteral("x"));
        EXPECT_EQ(f->LstSelections->ItemIndex(), 1);
        QTest::keyClick(f->EdtSearch, Qt::Key_Down);
        // The arrows move the list selection and stop at the last item, so the second Down leaves
        // it at 2.
        QTest::keyClick(f->EdtSearch, Qt::Key_Down);  // already on the last
        EXPECT_EQ(f->LstSelections->ItemIndex(), 2);
        QTest::keyClick(f->EdtSearch, Qt::Key_Up);
        index = f->LstSelections->ItemIndex();
        EXPECT_EQ(f->EdtSearch->text(), QStringLiteral("BEx")) << "the arrows never reach the edit";
        Ok(f);
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(dialog.SelectedIndex, 1);
    EXPECT_EQ(dialog.SelectedItem, QStringLiteral("beta"));
}

TEST_F(Lookup, OkWritesTheCallersEditAndCancelChangesNothing)
{
    ShowHost();
    auto* caller = new QLineEdit(&host);
    caller->setText(QStringLiteral("bet"));
    dialog.SearchEdit = caller;
    dialog.UpdateSearchEdit = true;
    // The search starts with the caller's text, all selected. Down moves from its closest match,
    // "beta" at 1, to "Beta2" at 2, and Ok writes that into the caller.
    EXPECT_TRUE(ExecuteWith([](TFcLookupForm* f) {
        EXPECT_EQ(f->EdtSearch->text(), QStringLiteral("bet"));
        EXPECT_EQ(f->EdtSearch->selectedText(), QStringLiteral("bet"));
        QTest::keyClick(f->EdtSearch, Qt::Key_Down);
        Ok(f);
    }));
    EXPECT_EQ(caller->text(), QStringLiteral("Beta2"));
    EXPECT_EQ(dialog.SelectedIndex, 2);

    // Cancel returns false and leaves SelectedIndex, SelectedItem and the caller's text as the
    // last Ok set them.
    EXPECT_FALSE(ExecuteWith([](TFcLookupForm* f) {
        QTest::keyClick(f->EdtSearch, Qt::Key_Up);
        Cancel(f);
    }));
    EXPECT_EQ(dialog.SelectedIndex, 2);
    EXPECT_EQ(dialog.SelectedItem, QStringLiteral("Beta2"));
    EXPECT_EQ(caller->text(), QStringLiteral("Beta2"));
}

TEST_F(Lookup, PromptPanelAndHelpButtonFollowTheSettings)
{
    struct Case {
        const char* prompt;
        int helpContext;
        int promptHeight;
        bool help;
    };
    // An empty prompt leaves the prompt panel 4 pixels high and a prompt makes it 21. The help
    // button shows only for a non-zero HelpContext, and clicking it passes that context (12) to
    // OnHelp.
    const Case cases[] = {{"", 0, 4, false}, {"Pick one", 0, 21, false}, {"Pick one", 12, 21, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prompt);
        dialog.Prompt = QString::fromUtf8(c.prompt);
        dialog.HelpContext = c.helpContext;
        int asked = -1;
        dialog.OnHelp = [&](int context) { asked = context; };
        ExecuteWith([&](TFcLookupForm* f) {
            EXPECT_EQ(f->PnlPrompt->height(), c.promptHeight);
            EXPECT_EQ(f->PnlButtons->ShowButton(TFcDialogButtons::Help), c.help);
            EXPECT_EQ(f->EdtSearch->width(), f->LstSelections->width());
            if (c.help)
                f->PnlButtons->ButtonOf(TFcDialogButtons::Help)->Click();
            Cancel(f);
        });
        EXPECT_EQ(asked, c.help ? c.helpContext : -1);
    }
}

}  // namespace
}  // namespace tw::controls::testing
