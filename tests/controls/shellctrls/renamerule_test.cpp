// The shell tree and the shell list as a user renames in them: a click on the
// chosen folder, a pause, a second click and a key rename nothing; F2 on the
// home folder or on a folder of the program's is refused with a message; F2
// on a plain folder asks once the name editor has closed, and Yes, No or
// Escape to the question is what reaches the disk.
#include "controls/shell/fcrenamerule.h"
#include "controls/shellctrls/fcshelllist.h"
#include "controls/shellctrls/fcshelltree.h"

#include "shellctrlsfixture.h"
#include "support/modalanswers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "support/qstringprint.h"

namespace tw::controls::shell {
namespace {

using testing::ShellControls;

// A view of the shell as the test works it: the rectangle of an entry by
// name, the viewport clicked, the view keys go to.
struct ShellView {
    QWidget* control;
    std::function<QRect(const QString& name)> rect;
    std::function<QWidget*()> viewport;
    std::function<QWidget*()> keys;
    std::function<bool()> editing;
};

class RenameRuleTest : public ShellControls {
protected:
    void SetUp() override
    {
        ShellControls::SetUp();
        kept_ = Dir(QStringLiteral("Kept"));
        plain_ = Dir(QStringLiteral("Plain"));
        home_ = root_ + QStringLiteral("/home");
        SetProgramFoldersSource([this] { return QStringList{kept_}; });
        QApplication::setDoubleClickInterval(100);
        host_ = std::make_unique<QWidget>();
        auto* layout = new QHBoxLayout(host_.get());
        next_ = new QLineEdit(host_.get());
        next_->setObjectName(QStringLiteral("next"));
        layout->addWidget(next_);
        host_->resize(700, 400);
    }
    void TearDown() override
    {
        host_.reset();
        SetProgramFoldersSource({});
        QApplication::setDoubleClickInterval(doubleClick_);
        ShellControls::TearDown();
    }

public:
    // The tree from the test's top folder, or the list of it.
    ShellView MakeTree()
    {
        auto* tree = new TFcShellTree(host_.get());
        host_->layout()->addWidget(tree);
        tree->BaseFolder()->SetPathName(root_);
        host_->show();
        EXPECT_TRUE(testing::SpinUntil([&] { return tree->topLevelItemCount() > 0; })) << "the tree never filled";
        QTreeWidgetItem* top = tree->topLevelItem(0);
        top->setExpanded(true);
        const auto item = [tree, top](const QString& name) -> QTreeWidgetItem* {
            for (int i = 0; i < top->childCount(); ++i)
                if (top->child(i)->text(0) == name)
                    return top->child(i);
            return nullptr;
        };
        return {tree, [tree, item](const QString& name) {
                    QTreeWidgetItem* node = item(name);
                    return node ? tree->visualItemRect(node) : QRect();
                },
                [tree] { return tree->viewport(); }, [tree] { return static_cast<QWidget*>(tree); },
                [tree] { return tree->IsEditing(); }};
    }
    ShellView MakeList()
    {
        auto* list = new TFcShellList(host_.get());
        host_->layout()->addWidget(list);
        list->SetViewStyle(vsList);
        list->Folder()->SetPathName(root_);
        host_->show();
        EXPECT_TRUE(testing::SpinUntil([&] { return list->Items().Count() > 0; })) << "the list never filled";
        const auto item = [list](const QString& name) -> TFcListItem* {
            for (int i = 0; i < list->Items().Count(); ++i)
                if (list->Items().Item(i)->Caption == name)
                    return list->Items().Item(i);
            return nullptr;
        };
        return {list, [list, item](const QString& name) {
                    TFcListItem* entry = item(name);
                    return entry ? list->DisplayRect(entry, drLabel) : QRect();
                },
                [list] { return list->CurrentView()->viewport(); },
                [list] { return static_cast<QWidget*>(list->CurrentView()); }, [list] { return list->IsEditing(); }};
    }
protected:
    void Click(const ShellView& view, const QString& name)
    {
        const QRect rect = view.rect(name);
        ASSERT_FALSE(rect.isEmpty()) << "no entry " << name.toStdString();
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, rect.center());
    }
    QStringList Folders() const
    {
        return QDir(root_).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    }

    QString kept_, plain_, home_;
    std::unique_ptr<QWidget> host_;
    QLineEdit* next_ = nullptr;
    const int doubleClick_ = QApplication::doubleClickInterval();
};

using MakeView = ShellView (RenameRuleTest::*)();
const struct {
    const char* name;
    MakeView make;
} kViews[] = {{"tree", &RenameRuleTest::MakeTree}, {"list", &RenameRuleTest::MakeList}};

TEST_F(RenameRuleTest, ASecondClickOnTheChosenFolderAndAKeyRenameNothing)
{
    for (const auto& v : kViews) {
        SCOPED_TRACE(v.name);
        const QStringList before = Folders();
        const ShellView view = (this->*v.make)();
        Click(view, QStringLiteral("Plain"));
        // Past the double-click time: the second click is a click of its own.
        QTest::qWait(3 * QApplication::doubleClickInterval());
        Click(view, QStringLiteral("Plain"));
        static_cast<void>(QTest::qWaitFor([&] { return view.editing(); }, 3 * QApplication::doubleClickInterval()));
        EXPECT_FALSE(view.editing()) << "a click opened the name for editing";
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_X);
        QTest::mouseClick(next_, Qt::LeftButton, {}, next_->rect().center());
        QCoreApplication::processEvents();
        EXPECT_EQ(Folders(), before);
        delete view.control;
    }
}

// The reason comes in a box, and no name editor opens.
TEST_F(RenameRuleTest, F2OnTheHomeOrAProgramsFolderIsRefusedWithAMessage)
{
    const auto native = [](const QString& path) { return QDir::toNativeSeparators(path); };
    const struct {
        const char* name;
        QString text;
    } refused[] = {
        {"home", "\"" + native(home_) + "\" is or holds your home folder and keeps its name."},
        {"Kept", "\"" + native(kept_) + "\" holds the schedule's tables and keeps its name."},
    };
    for (const auto& v : kViews) {
        SCOPED_TRACE(v.name);
        const ShellView view = (this->*v.make)();
        for (const auto& r : refused) {
            SCOPED_TRACE(r.name);
            Click(view, QString::fromLatin1(r.name));
            QStringList texts;
            bool editingMeanwhile = true;
            tw::testing::ModalAnswers answers("the box that says why the name stays", [&](QWidget* modal) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                ASSERT_NE(box, nullptr);
                texts << box->text();
                editingMeanwhile = view.editing();
                QTest::keyClick(tw::testing::ModalAnswers::KeyTarget(box), Qt::Key_Return);
            });
            QTest::keyClick(view.keys(), Qt::Key_F2);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !texts.isEmpty(); }, 5000)) << "no box after F2";
            EXPECT_EQ(texts.join(" | "), r.text);
            EXPECT_FALSE(editingMeanwhile);
            EXPECT_FALSE(view.editing());
        }
        EXPECT_TRUE(QFileInfo(home_).isDir());
        EXPECT_TRUE(QFileInfo(kept_).isDir());
        delete view.control;
    }
}

// F2 in a list that shows a folder of the program's (or the home folder),
// with no entry in it to rename, says why that folder keeps its name, as the
// tree says it on the folder: it neither passes in silence nor renames
// anything. (The home folder here holds an entry, which F2 renames.)
TEST_F(RenameRuleTest, F2InAListShowingAKeptFolderSaysWhyItKeepsItsName)
{
    const auto native = [](const QString& path) { return QDir::toNativeSeparators(path); };
    const struct {
        const char* name;
        QString folder;
        QString text;
    } shown[] = {
        {"Kept", kept_, "\"" + native(kept_) + "\" holds the schedule's tables and keeps its name."},
    };
    for (const auto& c : shown) {
        SCOPED_TRACE(c.name);
        const QStringList before = Folders();
        const ShellView view = MakeList();
        auto* list = static_cast<TFcShellList*>(view.control);
        // The folder entered as a user does: clicked, then Return.
        Click(view, QString::fromLatin1(c.name));
        QTest::keyClick(view.keys(), Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return list->Folder()->GetPathName() == c.folder; }, 5000))
            << "the list did not enter " << c.folder.toStdString();
        QStringList texts;
        tw::testing::ModalAnswers answers("the box that says why the folder keeps its name", [&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            texts << box->text();
            QTest::keyClick(tw::testing::ModalAnswers::KeyTarget(box), Qt::Key_Return);
        });
        view.keys()->setFocus();
        QTest::keyClick(view.keys(), Qt::Key_F2);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !texts.isEmpty(); }, 2000)) << "no box after F2";
        EXPECT_EQ(texts.join(" | "), c.text);
        EXPECT_FALSE(view.editing());
        EXPECT_EQ(Folders(), before);
        delete view.control;
    }
}

// The question comes once the name editor has closed: asked from inside the
// editor's commit, its focus change freed the editor the view then closed.
TEST_F(RenameRuleTest, TheQuestionComesOnceTheEditorHasClosedAndTheAnswerIsWhatReachesTheDisk)
{
    const QString question = "Rename \"" + QDir::toNativeSeparators(plain_) + "\" to \"Plain2\"?";
    const struct {
        const char* name;
        int key;  // the key that answers the question
        const char* after;
    } answers[] = {
        {"No", Qt::Key_N, "Plain"},
        {"Escape", Qt::Key_Escape, "Plain"},
        {"Yes", Qt::Key_Y, "Plain2"},
    };
    for (const auto& v : kViews) {
        SCOPED_TRACE(v.name);
        for (const auto& a : answers) {
            SCOPED_TRACE(a.name);
            const ShellView view = (this->*v.make)();
            Click(view, QStringLiteral("Plain"));
            QTest::keyClick(view.keys(), Qt::Key_F2);
            ASSERT_TRUE(QTest::qWaitFor([&] { return view.editing(); }, 5000)) << "F2 opened no name editor";
            QLineEdit* editor = testing::OpenEditor(view.viewport());
            ASSERT_NE(editor, nullptr);
            QTest::keyClick(editor, Qt::Key_End);
            QTest::keyClick(editor, Qt::Key_2);
            QStringList texts;
            bool editingMeanwhile = true;
            tw::testing::ModalAnswers answer("the rename question", [&](QWidget* modal) {
                // A button's letter presses it after a moment: the box is answered once.
                if (!texts.isEmpty())
                    return;
                auto* box = qobject_cast<QMessageBox*>(modal);
                ASSERT_NE(box, nullptr);
                texts << box->text();
                editingMeanwhile = view.editing();
                QTest::keyClick(tw::testing::ModalAnswers::KeyTarget(box), static_cast<Qt::Key>(a.key));
            });
            QTest::keyClick(editor, Qt::Key_Return);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !texts.isEmpty(); }, 5000)) << "no question";
            EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeModalWidget() == nullptr; }, 5000));
            QCoreApplication::processEvents();
            EXPECT_EQ(texts.join(" | "), question);
            EXPECT_FALSE(editingMeanwhile) << "the question came while the name editor was still open";
            EXPECT_FALSE(view.editing());
            EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo(root_ + "/" + a.after).isDir(); }, 2000))
                << a.after << " is not on the disk";
            EXPECT_FALSE(QTest::qWaitFor([&] { return !view.rect(QString::fromLatin1(a.after)).isValid(); }, 200))
                << "the view does not show " << a.after;
            if (QFileInfo(root_ + "/Plain2").isDir())
                ASSERT_TRUE(QDir(root_).rename("Plain2", "Plain"));
            delete view.control;
        }
    }
}

}  // namespace
}  // namespace tw::controls::shell
