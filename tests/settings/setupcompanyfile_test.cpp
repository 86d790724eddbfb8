// The accounting page: automatic access or a company file located by hand,
// and the search of a whole volume for company files.
#include "settings/companyfilesearch.h"
#include "setupfixture.h"

#include <gtest/gtest.h>

#include <fstream>

#include <unistd.h>

namespace tw::settings::testing {
namespace {

using CompanyFileTest = SetupTest;

TEST_F(CompanyFileTest, ShowingLoadsTheAccessAndPathAndWritesNothing)
{
    // Both CPATH and the settings hold the same path before showing, so the checks below prove
    // that ShowSetup fills the view and leaves the stored path and QBAccessChecked as they were.
    Write(qbSetup_, [](db::Table& t) { t.fieldByName("CPATH").setAsString("/books/Company.QBW"); });
    settings_.QBCompanyFile = "/books/Company.QBW";
    // A QBManualCompanyFile of 0 is automatic access: the view shows AutoAccess ticked and the
    // company file group disabled.
    settings_.QBManualCompanyFile = 0;
    settings_.QBAccessChecked = true;
    logic_->ShowSetup();
    EXPECT_TRUE(view_.AutoAccess);
    EXPECT_FALSE(view_.CompanyFileEnabled);
    EXPECT_EQ(view_.Company, "/books/Company.QBW");
    EXPECT_EQ(StoredText("qbsetup.dbf", "CPATH"), "/books/Company.QBW");
    EXPECT_EQ(settings_.QBCompanyFile, "/books/Company.QBW");
    EXPECT_TRUE(settings_.QBAccessChecked);
}

TEST_F(CompanyFileTest, AutomaticAccessEmptiesThePathUntickingOnlyEnablesTheGroup)
{
    Write(qbSetup_, [](db::Table& t) { t.fieldByName("CPATH").setAsString("/books/Company.QBW"); });
    // Starting from a file located by hand (1), the group shows enabled before the switch is
    // clicked.
    settings_.QBManualCompanyFile = 1;
    settings_.QBCompanyFile = "/books/Company.QBW";
    settings_.QBAccessChecked = true;
    logic_->ShowSetup();
    EXPECT_TRUE(view_.CompanyFileEnabled);

    // Ticking empties the path in three places (the view, CPATH in qbsetup.dbf and the settings)
    // and drops the access check.
    view_.AutoAccess = true;
    logic_->EnableAutoAccessClick();
    EXPECT_EQ(settings_.QBManualCompanyFile, 0);
    EXPECT_FALSE(view_.CompanyFileEnabled);
    EXPECT_EQ(view_.Company, "");
    EXPECT_EQ(StoredText("qbsetup.dbf", "CPATH"), "");
    EXPECT_EQ(settings_.QBCompanyFile, "");
    EXPECT_FALSE(settings_.QBAccessChecked);

    // Unticking is checked only for the mode going back to 1 and the group being enabled.
    view_.AutoAccess = false;
    logic_->EnableAutoAccessClick();
    EXPECT_EQ(settings_.QBManualCompanyFile, 1);
    EXPECT_TRUE(view_.CompanyFileEnabled);
}

TEST_F(CompanyFileTest, PickingAFileClearsTheAccessCheckAndSaveStoresItTrimmed)
{
    logic_->ShowSetup();
    settings_.QBAccessChecked = true;
    // With no file picked (nullopt), QBAccessChecked keeps its value; only a chosen file clears
    // it.
    view_.SelectedFile = std::nullopt;
    logic_->CompanyFilesClick();
    EXPECT_TRUE(settings_.QBAccessChecked);

    view_.SelectedFile = "/srv/books/Found.QBW";
    logic_->CompanyFilesClick();
    EXPECT_EQ(view_.Company, "/srv/books/Found.QBW");
    EXPECT_FALSE(settings_.QBAccessChecked);

    settings_.QBAccessChecked = true;
    // The chooser is expected to open at the folder in Search, and the picked path reaches the
    // settings without Save.
    view_.Search = "/srv";
    view_.PickedFile = "/srv/other/Picked.qbw";
    logic_->BrowseToQBWFileClick();
    EXPECT_EQ(view_.ChooserFolder, "/srv");
    EXPECT_EQ(settings_.QBCompanyFile, "/srv/other/Picked.qbw");
    EXPECT_FALSE(settings_.QBAccessChecked);

    // Blanks around the path are trimmed before storing, and the successful Save closes the view
    // once.
    view_.Company = "  /srv/other/Picked.qbw ";
    logic_->QBOkClick();
    EXPECT_EQ(StoredText("qbsetup.dbf", "CPATH"), "/srv/other/Picked.qbw");
    EXPECT_EQ(settings_.QBCompanyFile, "/srv/other/Picked.qbw");
    EXPECT_EQ(view_.Closes, 1);

    // A path the field would cut is refused: a cut path names another file.
    logic_->ShowSetup();
    // 5 + 250 + 4 = 259 letters, more than the field keeps, so Save gives one Stop message, leaves
    // CPATH as it was and does not close.
    view_.Company = "/srv/" + QString(250, QLatin1Char('c')) + ".QBW";
    logic_->QBOkClick();
    ASSERT_EQ(ui_.Messages.size(), 1u) << ui_.MessagesText();
    EXPECT_EQ(ui_.Messages[0].icon, data::MessageIcon::Stop);
    EXPECT_EQ(StoredText("qbsetup.dbf", "CPATH"), "/srv/other/Picked.qbw");
    EXPECT_EQ(view_.Closes, 1);

    // Counted in letters, as the field keeps them: 254 with umlauts is whole.
    ui_.Messages.clear();
    const QString stem = QStringLiteral("/srv/Büro/Bücher/");
    // The stem is 17 letters, so 254 - 4 - 17 = 233 'c's plus ".QBW" make 254; each ü is one
    // letter but two UTF-8 bytes, so the stored text is 256 bytes and is still accepted.
    const QString umlauts = stem + QString(254 - 4 - stem.size(), QLatin1Char('c')) + ".QBW";
    ASSERT_EQ(umlauts.size(), 254);
    view_.Company = umlauts;
    logic_->QBOkClick();
    EXPECT_TRUE(ui_.Messages.empty()) << ui_.MessagesText();
    EXPECT_EQ(StoredText("qbsetup.dbf", "CPATH"), umlauts.toStdString());
    EXPECT_EQ(view_.Closes, 2);
}

class CompanyFileSearchTest : public SetupTest {
protected:
    void Touch(const std::filesystem::path& file)
    {
        std::filesystem::create_directories(file.parent_path());
        // Touch makes the parent folders first and gives each file one byte.
        std::ofstream(file) << "x";
    }
    QString Path(const std::filesystem::path& p) const { return QString::fromStdString(p.string()); }
};

TEST_F(CompanyFileSearchTest, FindsEveryCompanyFileOnceSortedWithoutFollowingLinks)
{
    const std::filesystem::path volume = dir_ / "volume";
    Touch(volume / "Books.QBW");
    Touch(volume / "clients" / "2026" / "smith.qbw");
    // A file named just "QBW" is expected among the found files, while "Books.QBW.bak" and
    // notes.txt are not.
    Touch(volume / "clients" / "QBW");
    Touch(volume / "clients" / "notes.txt");
    Touch(volume / "clients" / "Books.QBW.bak");
    Touch(volume / "old.company" / "Archive.Qbw");
    // A link back up the tree and a link to a file: neither is followed.
    std::filesystem::create_directory_symlink(volume, volume / "clients" / "loop");
    // Linked.QBW points at a file and is left out of the expected list, so Books.QBW appears once.
    std::filesystem::create_symlink(volume / "Books.QBW", volume / "Linked.QBW");
    // A folder that cannot be read is passed over.
    Touch(volume / "locked" / "Hidden.QBW");
    std::filesystem::permissions(volume / "locked", std::filesystem::perms::none);

    const QStringList found = FindCompanyFiles(Path(volume));
    // Permissions are put back straight after the search, so the folder can be read and removed
    // later whatever the checks find.
    std::filesystem::permissions(volume / "locked", std::filesystem::perms::owner_all);

    QStringList expected{Path(volume / "Books.QBW"), Path(volume / "clients" / "2026" / "smith.qbw"),
                         Path(volume / "clients" / "QBW"), Path(volume / "old.company" / "Archive.Qbw")};
    // Root passes over permission bits, so Hidden.QBW is expected only when the effective user id
    // is 0.
    if (::geteuid() == 0)  // root reads every folder
        expected.push_back(Path(volume / "locked" / "Hidden.QBW"));
    // The result is compared with a sorted list, so FindCompanyFiles must return paths in
    // QStringList's sort order.
    expected.sort();
    EXPECT_EQ(found, expected);
    // A trailing slash on the root must give the very same paths.
    EXPECT_EQ(FindCompanyFiles(Path(volume) + "/"), expected) << "a root given with its slash";
    // A root that does not exist gives an empty list rather than an error.
    EXPECT_TRUE(FindCompanyFiles(Path(dir_ / "missing")).isEmpty());
}

TEST_F(CompanyFileSearchTest, TheStatusLineCountsWhatWasFound)
{
    const std::filesystem::path volume = dir_ / "volume";
    std::filesystem::create_directories(volume);
    view_.Search = Path(volume);
    logic_->FindQBWFilesClick();
    EXPECT_EQ(view_.Status, "No QuickBooks company files found on drive " + Path(volume));
    EXPECT_TRUE(view_.CompanyFiles.isEmpty());

    Touch(volume / "a" / "One.QBW");
    Touch(volume / "Two.qbw");
    logic_->FindQBWFilesClick();
    EXPECT_EQ(view_.Status, "2 QuickBooks company files found on drive " + Path(volume)
                                + ".  Left-click a file and click Save");
    // 'T' (0x54) sorts before 'a' (0x61) in a case-sensitive compare, so Two.qbw comes before
    // a/One.QBW.
    EXPECT_EQ(view_.CompanyFiles, (QStringList{Path(volume / "Two.qbw"), Path(volume / "a" / "One.QBW")}));
    // FoldersSearched counts each folder entered: the root and "a" make 2.
    EXPECT_EQ(view_.FoldersSearched, 2) << "the volume's root and a";

    // Stopped before it began: nothing listed, and the status says it was stopped.
    view_.StopSearch = true;
    logic_->FindQBWFilesClick();
    EXPECT_TRUE(view_.CompanyFiles.isEmpty());
    // Zero folders, although the root exists, means the stop is seen before the root is entered.
    EXPECT_EQ(view_.FoldersSearched, 0);
    EXPECT_EQ(view_.Status, "Search stopped: 0 QuickBooks company files found on drive " + Path(volume));
}

}  // namespace
}  // namespace tw::settings::testing
