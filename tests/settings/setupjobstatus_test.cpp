// The job status page: Save trims the six texts, stores them, and rebuilds
// the query page's status choice keeping its selected position.
#include "setupfixture.h"

#include <gtest/gtest.h>

namespace tw::settings::testing {
namespace {

using JobStatusTest = SetupTest;

TEST_F(JobStatusTest, ShowingPutsTheTextsInThePageOrder)
{
    settings_.JobStatusTexts = {"Won", "Done", "Busy", "-", "Lost", "Quoted"};
    logic_->ShowSetup();
    EXPECT_EQ(view_.Statuses, (StatusEditTexts{"Quoted", "Won", "Busy", "-", "Done", "Lost"}));
}

TEST_F(JobStatusTest, SaveTrimsStoresAndRebuildsTheStatusChoice)
{
    logic_->ShowSetup();
    host_.StatusIndex = 4;
    view_.Statuses = {"  Quoted ", "Won", "Under way", "", "Done\t", "Lost"};
    logic_->SaveJobStatusDefsClick();

    const QStringList texts{"Won", "Done", "Under way", "", "Lost", "Quoted"};
    EXPECT_EQ(settings_.JobStatusTexts, texts);
    EXPECT_EQ(host_.StatusItems, texts) << "Pending's text is the last item";
    EXPECT_EQ(host_.AppliedTexts, texts);
    EXPECT_EQ(host_.StatusIndex, 4) << "the choice keeps its position";
    EXPECT_FALSE(host_.RestrictToSelectedStatus);
    EXPECT_EQ(StoredText("params.dbf", "PENDING"), "Quoted");
    EXPECT_EQ(StoredText("params.dbf", "AWARDED"), "Won");
    EXPECT_EQ(StoredText("params.dbf", "INPROGRESS"), "Under way");
    EXPECT_EQ(StoredText("params.dbf", "NONE"), "") << "an empty text is stored empty";
    EXPECT_EQ(StoredText("params.dbf", "CLOSED"), "Done");
    EXPECT_EQ(StoredText("params.dbf", "NAWARDED"), "Lost");
    EXPECT_EQ(view_.Status, "Job status definitions saved");
    EXPECT_EQ(view_.Closes, 1);
}

// A name the field cannot keep as it stands is refused before anything
// changes: nothing stored, the program's names and its status choice as they
// were, the dialog open with the refused edit named. One such name failed the
// write in a box and yet was used, said "saved"; a longer one was cut.
TEST_F(JobStatusTest, ANameTheFieldCannotKeepIsRefusedAndNothingChanges)
{
    const struct {
        const char* Row;
        int Index;  // in the page's order: Pending, Awarded, In progress, ...
        QString Text;
        const char* Why;
    } cases[] = {
        {"longer than the field", 1, QString(30, QLatin1Char('w')), "has 30 characters; a status name holds 25"},
        {"a letter with no code", 4, QStringLiteral("Erledigt \u2713"), "have no place for \"\u2713\""},
        {"letters with no code", 0, QStringLiteral("\u0416\u0434\u0451\u0442"), "cannot be kept"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Row);
        logic_->ShowSetup();
        host_.StatusIndex = 2;
        view_.RefusedStatuses.clear();
        view_.Statuses = {"Quoted", "Won", "Under way", "-", "Done", "Lost"};
        view_.Statuses[static_cast<std::size_t>(c.Index)] = c.Text;
        const QStringList before = settings_.JobStatusTexts;
        const int closes = view_.Closes;
        logic_->SaveJobStatusDefsClick();

        ASSERT_EQ(view_.RefusedStatuses.size(), 1u);
        EXPECT_EQ(view_.RefusedStatuses[0].first, c.Index);
        EXPECT_TRUE(view_.Status.contains(QString::fromUtf8(c.Why))) << view_.Status.toStdString();
        EXPECT_EQ(view_.Closes, closes) << "the dialog stays open to mend the name";
        EXPECT_EQ(settings_.JobStatusTexts, before);
        EXPECT_TRUE(host_.AppliedTexts.isEmpty());
        EXPECT_TRUE(host_.RestrictToSelectedStatus);
        EXPECT_EQ(StoredText("params.dbf", "PENDING"), "");
        EXPECT_EQ(StoredText("params.dbf", "CLOSED"), "");
        EXPECT_TRUE(ui_.Messages.empty()) << ui_.MessagesText();
    }
}

TEST_F(JobStatusTest, SaveDoesNothingBeforeTheDialogIsShown)
{
    view_.Statuses = {"Quoted", "Won", "Busy", "-", "Done", "Lost"};
    logic_->SaveJobStatusDefsClick();
    EXPECT_EQ(settings_.JobStatusTexts.value(5), "Pending");
    EXPECT_TRUE(host_.RestrictToSelectedStatus);
    EXPECT_EQ(StoredText("params.dbf", "PENDING"), "");
    EXPECT_EQ(view_.Closes, 0);
}

}  // namespace
}  // namespace tw::settings::testing
