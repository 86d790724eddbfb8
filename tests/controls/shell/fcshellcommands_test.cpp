/*
 * Checks the shell's command layer: the context menu built from a selection, command ids, verbs
 * and help texts, shortcut texts and key tables, and the file operations behind them. These
 * include rename, delete to a home trash, paste as copy, move or link with replace questions, and
 * drop effects. Send To, the properties texts and the clipboard text of copied files are checked
 * too. The file tests each run in a fresh temporary folder from the ShellFiles fixture. Several of
 * them cap file size with a scoped FileSizeLimit to make a write fail partway, then check that
 * what was there before is intact.
 */
#include "controls/shell/fcshellcommands.h"
#include "platform/datetime/localetexts.h"
#include "support/filesizelimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace tw::controls::shell {
namespace {

// Makes the parent folders first, so any nested path can be written. An ASSERT here only leaves
// this helper, not the calling test.
void Touch(const QString& path, const QByteArray& text = "x")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

QByteArray Read(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads as "<missing>", so a missing file never equals expected
    // content.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Captions and ids of the entries, submenus shown as "caption>[...]".
QStringList Shape(const std::vector<ShellMenuEntry>& menu)
{
    QStringList out;
    // Separators show as "-", the default entry gets "*", a disabled one "(off)", and submenus
    // nest their own shape in brackets.
    for (const auto& e : menu) {
        if (e.separator)
            out << QStringLiteral("-");
        else if (!e.children.empty())
            out << e.caption + QStringLiteral(">[") + Shape(e.children).join(QLatin1Char(',')) + QLatin1Char(']');
        else
            out << e.caption + (e.isDefault ? QStringLiteral("*") : QString()) +
                       (e.enabled ? QString() : QStringLiteral("(off)"));
    }
    return out;
}

// Read the rows by the column names above. Only a selection with target set gets Paste, disabled
// when clipboard is false. Create adds New>[&Folder]. A count of 3 or rename false drops Rename.
// Root drops Cut, Copy and Delete. Paths false leaves only Open and Properties. Send To shows only
// for the file and several cases, though the tree root and the virtual folder are given targets
// too.
TEST(ShellCommands, MenuPerSelection)
{
    const std::vector<SendToEntry> sendTo = {{QStringLiteral("Backups.desktop"), QStringLiteral("Backups")}};
    struct Case {
        const char* name;
        ShellSelection sel;
        std::vector<SendToEntry> sendTo;
        QString shape;
    };
    //                   count folder paths rename create root target clipboard
    ShellSelection file{1, false, true, true, false, false, false, true};
    ShellSelection folder{1, true, true, true, true, false, true, false};
    ShellSelection several{3, true, true, true, false, false, false, true};
    ShellSelection readOnly{1, true, true, false, false, false, true, true};
    ShellSelection root{1, true, true, false, true, true, true, true};
    ShellSelection virtualItem{1, true, false, false, false, false, true, true};
    const Case cases[] = {
        {"file", file, sendTo,
         "&Open*|-|Send To>[Backups]|-|Cu&t|&Copy|-|&Delete|Rena&me|-|P&roperties"},
        {"folder, empty clipboard", folder, {},
         "&Open*|-|Cu&t|&Copy|&Paste(off)|-|&Delete|Rena&me|Ne&w>[&Folder]|-|P&roperties"},
        {"several", several, sendTo, "&Open*|-|Send To>[Backups]|-|Cu&t|&Copy|-|&Delete|-|P&roperties"},
        {"read-only list", readOnly, {}, "&Open*|-|Cu&t|&Copy|&Paste|-|&Delete|-|P&roperties"},
        {"tree root", root, sendTo, "&Open*|-|&Paste|-|Ne&w>[&Folder]|-|P&roperties"},
        {"virtual folder", virtualItem, sendTo, "&Open*|-|P&roperties"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Shape(BuildShellMenu(c.sel, c.sendTo)).join(QLatin1Char('|')), c.shape) << c.name;
}

TEST(ShellCommands, IdsVerbsAndHelpTexts)
{
    // Rename's id is 1018, but 1017 maps back to no command: ids are not a gapless run. 999, below
    // 1000, belongs to a Send To entry.
    EXPECT_EQ(CommandId(ShellCommand::Rename), 1018);
    EXPECT_EQ(CommandFromId(1018), ShellCommand::Rename);
    EXPECT_EQ(CommandFromId(999), ShellCommand::None);  // a "Send To" entry
    EXPECT_EQ(CommandFromId(1017), ShellCommand::None);
    // Verbs match without regard to case ("CUT", "Delete"), and an unknown verb such as "explore"
    // gives None.
    const std::vector<std::pair<QString, ShellCommand>> verbs = {
        {"open", ShellCommand::Open}, {"CUT", ShellCommand::Cut}, {"copy", ShellCommand::Copy},
        {"paste", ShellCommand::Paste}, {"Delete", ShellCommand::Delete}, {"rename", ShellCommand::Rename},
        {"properties", ShellCommand::Properties}, {"explore", ShellCommand::None}};
    for (const auto& [verb, command] : verbs)
        EXPECT_EQ(CommandOfVerb(verb), command) << verb.toStdString();

    // Every entry of a full menu carries its own help text where it has one.
    ShellSelection folder{1, true, true, true, true, false, true, true};
    const auto menu = BuildShellMenu(folder, {});
    for (const auto& e : menu)
        if (e.id >= 1000) {
            EXPECT_EQ(e.help, CommandHelpText(e.id));
        }
    EXPECT_EQ(CommandHelpText(CommandId(ShellCommand::Cut)),
              "Removes the selected items and copies them onto the Clipboard.");
    EXPECT_EQ(CommandHelpText(CommandId(ShellCommand::NewFolder)), "Creates a new, empty folder.");
}

TEST(ShellCommands, ShortcutTexts)
{
    struct Case {
        QString text;
        int shortcut;
        QString display;
    };
    // Unparsable texts, including "Ctrl+" with no key, give 0, which displays as "". The display
    // always puts Shift before Alt, whatever order the text gave: "Alt+Shift+Enter" comes back as
    // "Shift+Alt+Enter".
    const Case cases[] = {
        {"Ctrl+A", scCtrl | 'A', "Ctrl+A"}, {"^c", scCtrl | 'C', "Ctrl+C"},
        {"Del", 46, "Del"},                {"shift+del", scShift | 46, "Shift+Del"},
        {"F2", 113, "F2"},                 {"F24", 135, "F24"},
        {"Alt+Shift+Enter", scAlt | scShift | 13, "Shift+Alt+Enter"},
        {"5", '5', "5"},                   {"Nope", 0, ""},
        {"Ctrl+", 0, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextToShellShortCut(c.text), c.shortcut) << c.text.toStdString();
        EXPECT_EQ(ShortCutToDisplayText(c.shortcut), c.display) << c.text.toStdString();
    }
    EXPECT_EQ(ShortCutToDisplayText(200), "");  // a key without a name

    struct KeyCase {
        int key;
        Qt::KeyboardModifiers mods;
        QString text;
    };
    // The keypad modifier is dropped, so Key_7 shows as plain "7", and Key_Menu maps to nothing
    // shown.
    const KeyCase keys[] = {
        {Qt::Key_Delete, Qt::ShiftModifier, "Shift+Del"}, {Qt::Key_X, Qt::ControlModifier, "Ctrl+X"},
        {Qt::Key_F5, Qt::NoModifier, "F5"},               {Qt::Key_Enter, Qt::AltModifier, "Alt+Enter"},
        {Qt::Key_7, Qt::KeypadModifier, "7"},             {Qt::Key_Menu, Qt::NoModifier, ""},
    };
    for (const auto& k : keys)
        EXPECT_EQ(ShortCutToDisplayText(ShortCutOfKey(k.key, k.mods)), k.text) << k.text.toStdString();
}

TEST(ShellCommands, KeyTablesInOrder)
{
    auto actions = [](const std::vector<ShellKeyBinding>& t) {
        QStringList out;
        for (const auto& b : t)
            out << ShortCutToDisplayText(b.shortcut);
        return out.join(QLatin1Char(' '));
    };
    // The joined display texts fix each table's order, so a binding moved within a table fails the
    // test.
    EXPECT_EQ(actions(TreeKeyTable()), "F2 F5 Ctrl+X Ctrl+C Ctrl+V Del");
    EXPECT_EQ(actions(ListKeyTable()), "Ctrl+A F5 Ctrl+C Ctrl+X Ctrl+V F2 Del");
    ShellKeyAction a{};
    // Shift+Del finds Delete though the tree table's entry displays as plain Del. Shift+F2 below
    // finds nothing, so a modifier is not overlooked for every key.
    ASSERT_TRUE(FindKeyAction(TreeKeyTable(), scShift | 46, a));
    EXPECT_EQ(a, ShellKeyAction::Delete);
    EXPECT_FALSE(FindKeyAction(TreeKeyTable(), scCtrl | 'A', a));  // the tree selects no all
    EXPECT_FALSE(FindKeyAction(ListKeyTable(), scShift | 113, a));  // Shift+F2 is not F2
    ASSERT_TRUE(FindKeyAction(ListKeyTable(), scCtrl | 'A', a));
    EXPECT_EQ(a, ShellKeyAction::SelectAll);
}

class ShellFiles : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(tmp_.isValid()); }
    // Joins a relative path onto the fixture's temporary folder.
    QString P(const QString& rel) const { return tmp_.path() + QLatin1Char('/') + rel; }
    QTemporaryDir tmp_;
};

TEST_F(ShellFiles, RenameRules)
{
    Touch(P("d/a.txt"));
    Touch(P("d/b.txt"));
    struct Case {
        QString newName;
        bool ok;
        QString why;  // start of the refusal
    };
    const Case cases[] = {
        {"b.txt", false, "b.txt\nThis file is already in use."},
        {"x/y", false, "x/y\nThe above file name is invalid."},
        {"..", false, "..\nThe above file name is invalid."},
        {"", false, "You must type a filename."},
        {"   ", false, "You must type a filename."},
        {"a.txt", true, ""},  // unchanged
        {"c.txt", true, ""},
    };
    for (const auto& c : cases) {
        QString error;
        // A case that succeeds renames a.txt to c.txt, so later cases start from whichever name
        // now exists.
        const QString from = QFileInfo::exists(P("d/a.txt")) ? "a.txt" : "c.txt";
        EXPECT_EQ(RenameShellItem(P("d"), from, c.newName, &error), c.ok) << c.newName.toStdString();
        // Each refusal starts with the name typed and a line break before the reason; an empty or
        // blank name gets only the reason.
        EXPECT_TRUE(c.why.isEmpty() ? error.isEmpty() : error.startsWith(c.why)) << c.newName.toStdString() << ": " << error.toStdString();
    }
    EXPECT_TRUE(QFileInfo::exists(P("d/c.txt")));
    EXPECT_FALSE(QFileInfo::exists(P("d/a.txt")));
    // b.txt still holding "x" shows the refused rename onto it wrote nothing.
    EXPECT_EQ(Read(P("d/b.txt")), "x");
}

TEST_F(ShellFiles, DeleteGoesToTheHomeTrash)
{
    // With XDG_DATA_HOME set, HomeTrash places its trash at data/Trash under the fixture's folder.
    qputenv("XDG_DATA_HOME", P("data").toUtf8());
    HomeTrash trash;
    EXPECT_EQ(trash.Directory(), P("data/Trash"));
    Touch(P("d/old.bak"), "backup");
    Touch(P("e/old.bak"), "other");

    QString asked;
    auto declined = DeleteToTrash({P("d/old.bak")}, trash, [&](const QString& q) {
        asked = q;
        return false;
    });
    EXPECT_TRUE(declined.cancelled);
    EXPECT_TRUE(asked.contains("'old.bak'"));
    EXPECT_TRUE(QFileInfo::exists(P("d/old.bak")));

    // One item is named in quotes in the question, two are counted as "these 2 items". The second
    // old.bak meets a taken name and is stored as old.2.bak.
    auto done = DeleteToTrash({P("d/old.bak"), P("e/old.bak")}, trash, [&](const QString& q) {
        asked = q;
        return true;
    });
    EXPECT_TRUE(asked.contains("these 2 items"));
    EXPECT_EQ(done.done.size(), 2);
    EXPECT_TRUE(done.errors.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(P("d/old.bak")));
    EXPECT_EQ(Read(P("data/Trash/files/old.bak")), "backup");
    EXPECT_EQ(Read(P("data/Trash/files/old.2.bak")), "other");
    const QByteArray info = Read(P("data/Trash/info/old.bak.trashinfo"));
    // The note's Path is the original path percent-encoded with "/" kept, followed by a
    // DeletionDate line.
    EXPECT_TRUE(info.startsWith("[Trash Info]\nPath=" + QUrl::toPercentEncoding(P("d/old.bak"), "/") + "\nDeletionDate="))
        << info.toStdString();
    // Unset so later tests in the same process do not find their trash under this temporary
    // folder.
    qunsetenv("XDG_DATA_HOME");
}

// A disk that fills while the trash's note of where a file came from is
// written: the file is not moved (it could never be put back), the failure
// is told, and no cut note is left in the trash.
TEST_F(ShellFiles, ATrashNoteTheDiskCutsShortDeletesNothing)
{
    HomeTrash trash(P("data/Trash"));
    Touch(P("d/old.bak"), "backup");
    QString error;
    bool moved = true;
    {
        // The limit lives only inside this block, so the checks below read and list files after it
        // is gone.
        const tw::testing::FileSizeLimit full(20);
        moved = trash.MoveToTrash(P("d/old.bak"), &error);
    }
    EXPECT_FALSE(moved);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(Read(P("d/old.bak")), "backup");
    EXPECT_EQ(QDir(P("data/Trash/info")).entryList(QDir::Files), QStringList{});
    EXPECT_EQ(QDir(P("data/Trash/files")).entryList(QDir::Files), QStringList{});
}

class RefusingTrash : public ShellTrash {
public:
    // Fails every move, giving only its own text. DeleteToTrash reports it prefixed with the
    // file's name, as "keep: no trash here".
    bool MoveToTrash(const QString&, QString* error) override
    {
        *error = "no trash here";
        return false;
    }
};

TEST_F(ShellFiles, NoTrashDeletesNothing)
{
    Touch(P("keep"));
    RefusingTrash trash;
    auto r = DeleteToTrash({P("keep")}, trash, [](const QString&) { return true; });
    EXPECT_EQ(r.errors, QStringList{"keep: no trash here"});
    EXPECT_TRUE(QFileInfo::exists(P("keep")));
}

TEST_F(ShellFiles, PasteCopiesAndMoves)
{
    Touch(P("a/one.txt"), "1");
    Touch(P("a/sub/two.txt"), "2");
    // Within a folder: refused, nothing touched.
    auto same = TransferItems({P("a/one.txt")}, P("a"), TransferMode::Copy);
    EXPECT_EQ(same.errors.size(), 1);
    EXPECT_EQ(Read(P("a/one.txt")), "1");

    QDir().mkpath(P("b"));
    auto copy = TransferItems({P("a/one.txt"), P("a/sub")}, P("b"), TransferMode::Copy);
    EXPECT_TRUE(copy.errors.isEmpty()) << copy.errors.join('\n').toStdString();
    EXPECT_EQ(Read(P("b/one.txt")), "1");
    EXPECT_EQ(Read(P("b/sub/two.txt")), "2");
    EXPECT_TRUE(QFileInfo::exists(P("a/one.txt")));

    QDir().mkpath(P("c"));
    auto move = TransferItems({P("a/one.txt"), P("a/sub")}, P("c"), TransferMode::Move);
    EXPECT_TRUE(move.errors.isEmpty());
    EXPECT_EQ(Read(P("c/sub/two.txt")), "2");
    EXPECT_FALSE(QFileInfo::exists(P("a/one.txt")));
    EXPECT_FALSE(QFileInfo::exists(P("a/sub")));
}

TEST_F(ShellFiles, ExistingNamesAskFirst)
{
    struct Case {
        ConfirmAnswer answer;
        QByteArray first, second;
        bool cancelled;
    };
    // No skips each file and is asked twice. Cancel stops at the first question and sets
    // cancelled. Yes asks for each file. YesToAll asks once and replaces both.
    const Case cases[] = {
        {ConfirmAnswer::No, "old1", "old2", false},
        {ConfirmAnswer::Cancel, "old1", "old2", true},
        {ConfirmAnswer::Yes, "new1", "new2", false},
        {ConfirmAnswer::YesToAll, "new1", "new2", false},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString s = dir.path() + "/src", t = dir.path() + "/dst";
        Touch(s + "/f1", "new1");
        Touch(s + "/f2", "new2");
        Touch(t + "/f1", "old1");
        Touch(t + "/f2", "old2");
        QStringList questions;
        TransferHooks hooks;
        hooks.askReplace = [&](const QString& q) {
            questions << q;
            return c.answer;
        };
        auto r = TransferItems({s + "/f1", s + "/f2"}, t, TransferMode::Copy, hooks);
        EXPECT_EQ(r.cancelled, c.cancelled);
        EXPECT_EQ(Read(t + "/f1"), c.first);
        EXPECT_EQ(Read(t + "/f2"), c.second);
        EXPECT_EQ(questions.value(0), "f1 already exists.\nDo you want to replace it?");
        // Expected question counts: 1 for Cancel and YesToAll, 2 for No and Yes.
        EXPECT_EQ(questions.size(), c.answer == ConfirmAnswer::Cancel || c.answer == ConfirmAnswer::YesToAll ? 1 : 2);
    }
}

// A replace the disk cuts short keeps what was there: the item replaced is
// put back whole, nothing of the new one is left beside it, and the failure
// names the item.
TEST_F(ShellFiles, AReplaceThatFailsKeepsWhatWasThere)
{
    // 256 KiB of data against a 64 KiB size cap makes every write of the new item fail partway.
    const QByteArray big(256 * 1024, 'n');
    struct Case {
        const char* what;
        bool folder;  // a folder replaces a folder; else a file a file
        TransferMode mode;
    };
    const Case cases[] = {
        {"a file copied", false, TransferMode::Copy},
        {"a folder copied", true, TransferMode::Copy},
        {"a file moved to another file system", false, TransferMode::Move},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString s = dir.path() + "/src", t = dir.path() + "/dst";
        // In the folder case the file lies one level down, so folder f replaces folder f, and
        // inner is the file checked.
        const QString item = c.folder ? QStringLiteral("/f/inner") : QString();
        Touch(s + "/f" + item, big);
        Touch(t + "/f" + item, "old");
        TransferHooks hooks;
        hooks.askReplace = [](const QString&) { return ConfirmAnswer::Yes; };
        // Reporting different file systems makes a move copy and then remove, so the move case
        // fails in its copy as the copy cases do.
        hooks.sameFileSystem = [](const QString&, const QString&) { return false; };
        ShellOpResult r;
        {
            const tw::testing::FileSizeLimit full(64 * 1024);
            r = TransferItems({s + "/f"}, t, c.mode, hooks);
        }
        ASSERT_EQ(r.errors.size(), 1) << r.errors.join('\n').toStdString();
        EXPECT_TRUE(r.errors[0].startsWith("f: ")) << r.errors[0].toStdString();
        EXPECT_EQ(Read(t + "/f" + item), "old") << "what was there is lost";
        // Only "f" may be left in the target: no partial new item or leftover backup beside it.
        EXPECT_EQ(QDir(t).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  QStringList{"f"});
        EXPECT_EQ(Read(s + "/f" + item), big) << "the original went";
    }
}

TEST_F(ShellFiles, MoveAcrossFileSystemsRemovesOriginalsOnlyAfterEveryCopy)
{
    Touch(P("a/one"), "1");
    Touch(P("a/two"), "2");
    Touch(P("b/two"), "kept");
    TransferHooks hooks;
    hooks.sameFileSystem = [](const QString&, const QString&) { return false; };
    hooks.askReplace = [](const QString&) { return ConfirmAnswer::No; };
    // "two" is skipped, not failed: the copied original goes.
    auto r = TransferItems({P("a/one"), P("a/two")}, P("b"), TransferMode::Move, hooks);
    EXPECT_TRUE(r.errors.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(P("a/one")));
    EXPECT_EQ(Read(P("b/one")), "1");
    EXPECT_EQ(Read(P("a/two")), "2");

    // A failed copy (the second source vanished) keeps every original.
    Touch(P("c/three"), "3");
    // "gone" does not exist, so its copy fails. Then "three" is copied but its original is kept:
    // no original goes unless every copy succeeded.
    auto failed = TransferItems({P("c/three"), P("c/gone")}, P("b"), TransferMode::Move, hooks);
    EXPECT_EQ(failed.errors.size(), 1);
    EXPECT_TRUE(QFileInfo::exists(P("c/three")));
    EXPECT_EQ(Read(P("b/three")), "3");
}

// The same move between two real file systems: a temporary folder and a
// memory file system (/dev/shm) where this machine has one on another device.
TEST(ShellTransfers, MoveBetweenTwoRealFileSystems)
{
    QTemporaryDir disk;
    QTemporaryDir memory(QStringLiteral("/dev/shm/tw-move-XXXXXX"));
    struct stat a {};
    struct stat b {};
    // Skips when either folder cannot be made or both lie on one device (equal st_dev), since then
    // the move would not cross file systems.
    if (!disk.isValid() || !memory.isValid() || ::stat(QFile::encodeName(disk.path()).constData(), &a) != 0
        || ::stat(QFile::encodeName(memory.path()).constData(), &b) != 0 || a.st_dev == b.st_dev)
        GTEST_SKIP() << "no second file system to move to";
    const QString from = disk.path();
    const QString to = memory.path();
    Touch(from + "/one", "1");
    Touch(from + "/folder/inner/deep", "d");
    // A relative link. Its target read after the move resolves inside the moved folder, so it
    // points at the moved file and not back into the source.
    ASSERT_EQ(::symlink("inner/deep", QFile::encodeName(from + "/folder/ln").constData()), 0);
    Touch(to + "/kept", "k");

    auto r = TransferItems({from + "/one", from + "/folder"}, to, TransferMode::Move);
    EXPECT_TRUE(r.errors.isEmpty()) << r.errors.join('\n').toStdString();
    EXPECT_EQ(Read(to + "/one"), "1");
    EXPECT_EQ(Read(to + "/folder/inner/deep"), "d");
    EXPECT_TRUE(QFileInfo(to + "/folder/ln").isSymLink());
    EXPECT_EQ(QFile::symLinkTarget(to + "/folder/ln"), to + "/folder/inner/deep");
    EXPECT_FALSE(QFileInfo::exists(from + "/one"));
    EXPECT_FALSE(QFileInfo::exists(from + "/folder"));

    // One copy failing (its source is gone) leaves every original in place.
    Touch(from + "/two", "2");
    auto failed = TransferItems({from + "/two", from + "/gone"}, to, TransferMode::Move);
    EXPECT_EQ(failed.errors.size(), 1);
    EXPECT_EQ(Read(from + "/two"), "2");
    EXPECT_EQ(Read(to + "/two"), "2");
    EXPECT_EQ(Read(to + "/kept"), "k");
}

TEST_F(ShellFiles, FolderIntoItselfAndLinks)
{
    Touch(P("a/inner/f"), "f");
    // Copying a folder into its own subfolder is refused with one error, and nothing is created
    // there.
    auto self = TransferItems({P("a")}, P("a/inner"), TransferMode::Copy);
    EXPECT_EQ(self.errors.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(P("a/inner/a")));

    // A link stays a link, pointing where it did.
    Touch(P("outside/secret"), "s");
    ASSERT_EQ(::symlink(QFile::encodeName(P("outside")).constData(), QFile::encodeName(P("a/ln")).constData()), 0);
    QDir().mkpath(P("b"));
    auto r = TransferItems({P("a")}, P("b"), TransferMode::Copy);
    EXPECT_TRUE(r.errors.isEmpty());
    EXPECT_TRUE(QFileInfo(P("b/a/ln")).isSymLink());
    EXPECT_EQ(QFileInfo(P("b/a/ln")).symLinkTarget(), P("outside"));
    // Fails only if b/a/ln became a real folder holding a copy of outside/secret; a link that
    // merely resolves to it passes.
    EXPECT_FALSE(QFileInfo::exists(P("b/a/ln/secret")) && !QFileInfo(P("b/a/ln")).isSymLink());

    // Link mode makes b/f a link to the source's absolute path.
    auto link = TransferItems({P("a/inner/f")}, P("b"), TransferMode::Link);
    EXPECT_TRUE(link.errors.isEmpty());
    EXPECT_EQ(QFileInfo(P("b/f")).symLinkTarget(), P("a/inner/f"));
}

TEST(ShellCommands, DropEffects)
{
    const unsigned all = DropCopy | DropMove | DropLink;
    struct Case {
        bool ctrl, shift, same;
        unsigned allowed, effect;
    };
    // No modifier moves within a file system and copies across. Ctrl copies, Shift moves,
    // Ctrl+Shift links. If the chosen effect is not allowed the result is DropNone, as in the
    // sixth case, with no fallback to another effect.
    const Case cases[] = {
        {false, false, true, all, DropMove},     {false, false, false, all, DropCopy},
        {true, false, true, all, DropCopy},      {false, true, false, all, DropMove},
        {true, true, true, all, DropLink},       {false, false, true, DropCopy, DropNone},
        {true, false, true, DropCopy | DropMove, DropCopy},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DropEffectFor(c.ctrl, c.shift, c.same, c.allowed), c.effect);
    // Allowed effects are the intersection over all items, and an empty list allows all three.
    EXPECT_EQ(AllowedEffects({}), all);
    EXPECT_EQ(AllowedEffects({all, DropCopy | DropLink, DropCopy | DropMove}), unsigned(DropCopy));
}

TEST_F(ShellFiles, DropsOnFolders)
{
    Touch(P("a/f"));
    Touch(P("a/sub/g"));
    QDir().mkpath(P("b"));
    const unsigned all = DropCopy | DropMove | DropLink;
    auto same = [](const QString&, const QString&) { return true; };
    auto other = [](const QString&, const QString&) { return false; };
    struct Case {
        const char* name;
        QStringList sources;
        QString target;
        bool ctrl, shift, sameFs;
        unsigned effect;
    };
    // Dropping into the folder an item already lies in, onto itself or into its own subfolder
    // gives DropNone even with Ctrl. One such source among several spoils the whole drop: b/x
    // already lies in b.
    const Case cases[] = {
        {"plain, same file system", {P("a/f")}, P("b"), false, false, true, DropMove},
        {"plain, across", {P("a/f")}, P("b"), false, false, false, DropCopy},
        {"ctrl+shift links", {P("a/f"), P("a/sub")}, P("b"), true, true, true, DropLink},
        {"into its own folder", {P("a/f")}, P("a"), true, false, true, DropNone},
        {"onto itself", {P("a/sub")}, P("a/sub"), false, false, true, DropNone},
        {"into itself", {P("a/sub")}, P("a/sub/deeper"), false, false, true, DropNone},
        {"one bad spoils all", {P("a/f"), P("b/x")}, P("b"), false, false, true, DropNone},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DropEffectOnFolder(c.sources, c.target, c.ctrl, c.shift, all, c.sameFs ? std::function(same) : std::function(other)),
                  c.effect)
            << c.name;
    EXPECT_EQ(ItemEffects(P("a/f")), all);
}

TEST_F(ShellFiles, SendToFolderAndTargets)
{
    Touch(P("SendTo/Editor.desktop"),
          "[Desktop Entry]\nType=Application\nName=Editor\nExec=\"/opt/my editor/ed\" --new %F\n");
    Touch(P("SendTo/.hidden"), "");
    QDir().mkpath(P("SendTo/plainfolder"));
    QDir().mkpath(P("store"));
    ASSERT_EQ(::symlink(QFile::encodeName(P("store")).constData(), QFile::encodeName(P("SendTo/Store")).constData()), 0);
    // The caption comes from the .desktop file's Name, and a link to a folder becomes an entry
    // under its own name. The hidden file and the plain folder are left out.
    const auto entries = ReadSendToFolder(P("SendTo"));
    QStringList names;
    for (const auto& e : entries)
        names << e.fileName + "=" + e.caption;
    EXPECT_EQ(names.join(' '), "Editor.desktop=Editor Store=Store");

    Touch(P("a/one; rm -rf x"), "1");
    Touch(P("a/two"), "2");
    QString program;
    QStringList args;
    auto run = [&](const QString& p, const QStringList& a) {
        program = p;
        args = a;
        return true;
    };
    const QStringList files = {P("a/one; rm -rf x"), P("a/two")};
    auto launched = SendToEntryTarget(P("SendTo/Editor.desktop"), files, run);
    EXPECT_TRUE(launched.errors.isEmpty());
    EXPECT_EQ(program, "/opt/my editor/ed");
    // The quoted program path keeps its space, and %F expands to one argument per file, so the
    // name holding ";" stays a single argument to the run callback.
    EXPECT_EQ(args, QStringList({"--new", P("a/one; rm -rf x"), P("a/two")}));

    // An entry that is a link to a folder copies the files into that folder instead of launching
    // anything.
    auto copied = SendToEntryTarget(P("SendTo/Store"), files, run);
    EXPECT_TRUE(copied.errors.isEmpty());
    EXPECT_EQ(Read(P("store/two")), "2");
}

TEST_F(ShellFiles, PropertiesTexts)
{
    Touch(P("d/report.txt"), QByteArray(1536, 'x'));
    const auto p = ItemProperties(P("d/report.txt"));
    EXPECT_EQ(p.name, "report.txt");
    EXPECT_EQ(p.location, P("d"));
    // 1536 bytes is 1536 / 1024 = 1.50 KB, with the exact count grouped by thousands. A folder
    // gets no size text.
    EXPECT_EQ(p.size, "1.50KB (1,536 bytes)");
    EXPECT_FALSE(p.modified.isEmpty());
    EXPECT_TRUE(ItemProperties(P("d")).size.isEmpty());
}

// Both figures of a file's size are the desk's: a German desk reading
// "1,50MB (1,572,864 bytes)" took the count for a fraction.
TEST_F(ShellFiles, APropertiesSizeGroupsItsBytesAsTheDeskDoes)
{
    Touch(P("d/photo.jpg"), QByteArray(1572864, 'x'));
    const struct {
        const char* locale;
        const char* size;
    } desks[] = {{"en_US", "1.50MB (1,572,864 bytes)"}, {"de_DE", "1,50MB (1.572.864 bytes)"}};
    for (const auto& desk : desks) {
        SCOPED_TRACE(desk.locale);
        locale::PinLocale(desk.locale);
        EXPECT_EQ(ItemProperties(P("d/photo.jpg")).size.toStdString(), desk.size);
    }
    // An empty locale lifts the pin, so later tests do not run under the German one.
    locale::PinLocale("");
}

TEST(ShellCommands, CopiedFilesText)
{
    const QStringList paths = {"/tmp/a b", "/tmp/ü"};
    const QByteArray data = CopiedFilesData(paths, true);
    // A first line "cut" marks a cut, then one file URL per line, percent-encoded as UTF-8: the
    // space becomes %20 and ü becomes %C3%BC.
    EXPECT_EQ(data, "cut\nfile:///tmp/a%20b\nfile:///tmp/%C3%BC");
    QStringList back;
    bool cut = false;
    ASSERT_TRUE(ParseCopiedFiles(data, back, cut));
    EXPECT_TRUE(cut);
    EXPECT_EQ(back, paths);
    // Text without the leading cut or copy line is refused.
    EXPECT_FALSE(ParseCopiedFiles("file:///tmp/a", back, cut));
}

}  // namespace
}  // namespace tw::controls::shell
