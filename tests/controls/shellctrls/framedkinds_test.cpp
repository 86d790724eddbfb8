// Every framed control family, built while its framing is: the shell controls
// link all of them (edits, lists, combo boxes, list and tree views).

#include "controls/combos/fccombobox.h"
#include "controls/edits/fcedit.h"
#include "controls/edits/fcframing.h"
#include "controls/edits/fcmemo.h"
#include "controls/lists/fclistbox.h"
#include "controls/shellctrls/fcdrivecombo.h"
#include "controls/views/fclistview.h"
#include "controls/views/fctreeview.h"
#include "shellctrlsfixture.h"

#include <QComboBox>
#include <QKeySequenceEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <typeinfo>
#include <vector>

namespace tw::controls::shell::testing {
namespace {

// Notes each event sent while an object of exactly the type watched (the Qt
// class a framed control derives from) is being built, before anything of
// the control's own class exists; which object is sorted out afterwards.
class BuildProbe : public QObject {
public:
    explicit BuildProbe(const std::type_info& watched) : watched_(watched) { qApp->installEventFilter(this); }
    ~BuildProbe() override { qApp->removeEventFilter(this); }

    std::map<int, int> TypesSentTo(const QObject* object) const
    {
        std::map<int, int> counts;
        for (const auto& [receiver, type] : seen_)
            if (receiver == object)
                ++counts[type];
        return counts;
    }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (typeid(*receiver) == watched_)
            seen_.push_back({receiver, static_cast<int>(event->type())});
        return false;
    }

private:
    const std::type_info& watched_;
    std::vector<std::pair<const QObject*, int>> seen_;
};

struct FramedKind {
    const char* name;
    const std::type_info& qtBase;
    std::function<QWidget*(QWidget*)> makeQtBase;
    std::function<QWidget*(QWidget*)> makeFramed;
};

template <class W>
QWidget* Make(QWidget* parent)
{
    return new W(parent);
}

const FramedKind kFramedKinds[] = {
    {"edit", typeid(QLineEdit), Make<QLineEdit>, Make<TFcEdit>},
    {"memo", typeid(QPlainTextEdit), Make<QPlainTextEdit>, Make<TFcMemo>},
    {"rich edit", typeid(QTextEdit), Make<QTextEdit>, Make<TFcRichEdit>},
    {"hot-key edit", typeid(QKeySequenceEdit), Make<QKeySequenceEdit>, Make<TFcHotKeyEdit>},
    {"list view", typeid(QWidget), Make<QWidget>, Make<TFcListView>},
    {"tree view", typeid(QTreeWidget), Make<QTreeWidget>, Make<TFcTreeView>},
    {"combo box", typeid(QComboBox), Make<QComboBox>, Make<TFcComboBox>},
    {"list box", typeid(QListWidget), Make<QListWidget>, Make<TFcListBox>},
    {"drive combo box", typeid(QComboBox), Make<QComboBox>, Make<TFcDriveComboBox>},
};

using FramedKinds = ShellControls;

// A palette change or a new child sent to the control while its framing is
// built runs the control's handlers before the control's own members exist
// (the list view's palette handler then reads views not yet made). The
// control may hear, before its class is built, only what Qt's own class
// says to itself when built alone.
TEST_F(FramedKinds, NoEventReachesAControlBeforeItsClassIsBuilt)
{
    QWidget parent;
    for (const FramedKind& kind : kFramedKinds) {
        SCOPED_TRACE(kind.name);
        std::map<int, int> qtAlone;
        {
            BuildProbe probe(kind.qtBase);
            std::unique_ptr<QWidget> plain(kind.makeQtBase(&parent));
            qtAlone = probe.TypesSentTo(plain.get());
        }
        BuildProbe probe(kind.qtBase);
        std::unique_ptr<QWidget> framed(kind.makeFramed(&parent));
        for (const auto& [type, count] : probe.TypesSentTo(framed.get()))
            EXPECT_LE(count, qtAlone[type]) << "event type " << type;
        // Built, the framing is attached: its overlay is the control's child
        // and the control's base colour is the framing's.
        auto* framing = &dynamic_cast<TFcFramed&>(*framed).Framing();
        ASSERT_NE(framing->Overlay(), nullptr);
        EXPECT_EQ(framing->Overlay()->parentWidget(), framed.get());
        EXPECT_EQ(framed->palette().color(QPalette::Base).rgb(), QColor::fromRgb(ToRgb32(framing->Color())).rgb());
    }
}

}  // namespace
}  // namespace tw::controls::shell::testing
