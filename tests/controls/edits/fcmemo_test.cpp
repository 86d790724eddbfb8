// The framed memo and rich edit: line and column of the caret, positioning
// by line and column, the notices, the wheel; the hot-key edit's height.

#include "editfixture.h"

#include <QClipboard>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QWheelEvent>

#include <type_traits>

namespace tw::controls {
namespace {

using namespace testing;

// A line and column pair as the edits report them, counting from 1; the defaulted comparison lets
// whole lists of notices be compared at once.
struct Notice {
    int line, column;
    bool operator==(const Notice&) const = default;
};

// Google Test prints a failing Notice with this, as "(line, column)".
void PrintTo(const Notice& n, std::ostream* os)
{
    *os << "(" << n.line << ", " << n.column << ")";
}

// Each test starts with the host shown; MakeLogged makes an edit whose every line and column
// notice is kept in order in notices, and the tests clear that list just before the step they
// check.
struct MemoTest : EditFixture {
    void SetUp() override { ShowHost(); }
    template <typename Edit>
    Edit* MakeLogged(int w = 200, int h = 80)
    {
        auto* m = Make<Edit>(w, h);
        // The lambda captures this, so notices is the fixture's own list and outlives each edit.
        m->OnLineColChange = [this](QWidget*, int line, int column) { notices.push_back({line, column}); };
        return m;
    }
    std::vector<Notice> notices;
};

// Types text key by key, a line break as Return.
void Type(QWidget* w, const QString& text)
{
    // toLatin1 gives 0 for a character beyond Latin-1, so only Latin-1 text types as itself.
    for (const QChar ch : text) {
        if (ch == '\n')
            QTest::keyClick(w, Qt::Key_Return);
        else
            QTest::keyClick(w, ch.toLatin1());
    }
}

QString Lines(int n)
{
    QStringList lines;
    for (int i = 1; i <= n; ++i)
        lines << QStringLiteral("line %1").arg(i);
    return lines.join('\n');
}

TEST_F(MemoTest, TypingReportsLineAndColumnAfterEveryKeyDownAndUp)
{
    struct Case {
        const char* name;
        QString typed;
        Notice last;
    };
    // The column is one past the last typed character: "abc" leaves the caret after c, column 4;
    // "ab\n\n" leaves it at the start of the empty third line, (3, 1).
    const Case cases[] = {
        {"one character", "a", {1, 2}},
        {"a word", "abc", {1, 4}},
        {"onto a second line", "ab\ncd", {2, 3}},
        {"an empty third line", "ab\n\n", {3, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* m = MakeLogged<TFcMemo>();
        FocusOn(m);
        // Cleared after FocusOn, so notices from taking the focus are not counted.
        notices.clear();
        Type(m, c.typed);
        ASSERT_FALSE(notices.empty());
        EXPECT_EQ(notices.back(), c.last);
        // The getters agree with the last notice.
        EXPECT_EQ((Notice{m->GetLine(), m->GetColumn()}), c.last);
        // Each case gets a new memo, so the cases share no text.
        delete m;
    }
    // Each key: the change, the key down and the key up each tell.
    auto* m = MakeLogged<TFcMemo>();
    FocusOn(m);
    notices.clear();
    QTest::keyClick(m, 'x');
    EXPECT_EQ(notices, (std::vector<Notice>{{1, 2}, {1, 2}, {1, 2}}));
    notices.clear();
    QTest::keyClick(m, Qt::Key_Left);
    EXPECT_EQ(notices, (std::vector<Notice>{{1, 1}, {1, 1}})) << "a caret move: key down and key up";
}

// The memo is made directly, not with MakeLogged, so its notices go to seen instead of the
// fixture's list.
TEST_F(MemoTest, FirstShowReportsThePosition)
{
    auto* m = new TFcMemo(&host);
    std::vector<Notice> seen;
    int clipboardNotices = 0;
    m->OnLineColChange = [&](QWidget*, int line, int column) { seen.push_back({line, column}); };
    m->OnClipboardChange = [&](QWidget*, bool, bool) { ++clipboardNotices; };
    m->show();
    EXPECT_EQ(seen, (std::vector<Notice>{{1, 1}}));
    // Two clipboard notices come from the first show.
    EXPECT_EQ(clipboardNotices, 2) << "after the line/column notice, and once more";
    m->hide();
    m->show();
    EXPECT_EQ(seen.size(), 1u) << "only the first show";
}

template <typename Edit>
void PositioningCases(MemoTest& t)
{
    // The text has three lines of 5, 11 and 5 characters.
    auto* m = t.MakeLogged<Edit>();
    m->setPlainText("first\nsecond line\nthird");
    t.notices.clear();
    // Past the last line: the caret stays on the last line, the column is not set.
    // (The rich edit also tells every caret move, as a selection change.)
    constexpr bool movesTell = std::is_same_v<Edit, TFcRichEdit>;
    m->JumpTo(5, 1);
    EXPECT_EQ(m->GetLine(), 3);
    EXPECT_EQ(m->GetColumn(), 6);
    // The rich edit tells the caret move, so an empty list is expected of the memo only.
    if (!movesTell) {
        EXPECT_TRUE(t.notices.empty()) << "no notice when the line does not exist";
    }
    // A line and column that exist.
    t.notices.clear();
    m->JumpTo(2, 4);
    EXPECT_EQ((Notice{m->GetLine(), m->GetColumn()}), (Notice{2, 4}));
    if (movesTell)
        EXPECT_EQ(t.notices.back(), (Notice{2, 4}));
    else
        EXPECT_EQ(t.notices, (std::vector<Notice>{{2, 1}, {2, 4}}));
    // The column: up to the line's length plus one.
    t.notices.clear();
    // "second line" has 11 characters, so columns 1 to 12 are valid; 13 is ignored and the column
    // stays at 4 from JumpTo.
    m->SetColumn(13);
    EXPECT_EQ(m->GetColumn(), 4) << "beyond the end plus one is ignored";
    EXPECT_TRUE(t.notices.empty());
    m->SetColumn(12);
    EXPECT_EQ(m->GetColumn(), 12) << "just past the last character";
    ASSERT_FALSE(t.notices.empty());
    EXPECT_EQ(t.notices.back(), (Notice{2, 12}));
    // Below the range is ignored too: the column stays at 12.
    m->SetColumn(0);
    EXPECT_EQ(m->GetColumn(), 12);
}

TEST_F(MemoTest, JumpToAndSetColumnInTheMemo)
{
    PositioningCases<TFcMemo>(*this);
}

TEST_F(MemoTest, JumpToAndSetColumnInTheRichEdit)
{
    PositioningCases<TFcRichEdit>(*this);
}

// A wrapped paragraph is several lines, as the edit control counts them.
template <typename Edit>
void WrappedLineCases(Edit* m)
{
    // The first paragraph is long enough to wrap in a narrow edit.
    m->setPlainText("aaaa bbbb cccc dddd eeee ffff gggg hhhh\nlast");
    // Lets the layout run, so the line count and line starts below are known.
    QApplication::processEvents();
    const QTextBlock first = m->document()->firstBlock();
    ASSERT_GT(first.layout()->lineCount(), 2) << "the test needs a wrapped paragraph";
    const int wrapped = first.layout()->lineCount();
    // The first block starts at position 0, so the second visual line's start within the block is
    // also its document position.
    const int secondStart = first.layout()->lineAt(1).textStart();
    QTextCursor cursor = m->textCursor();
    cursor.setPosition(secondStart + 2);
    m->setTextCursor(cursor);
    EXPECT_EQ(m->GetLine(), 2);
    EXPECT_EQ(m->GetColumn(), 3);
    // The paragraph after it starts after all its lines.
    cursor.setPosition(m->document()->lastBlock().position() + 1);
    m->setTextCursor(cursor);
    EXPECT_EQ(m->GetLine(), wrapped + 1);
    EXPECT_EQ(m->GetColumn(), 2);
    // SetLine goes to a visual line.
    m->SetLine(2);
    // SetLine puts the caret at the start of the visual line.
    EXPECT_EQ(m->textCursor().position(), secondStart);
    m->SetLine(wrapped + 1);
    EXPECT_EQ(m->textCursor().position(), m->document()->lastBlock().position());
}

TEST_F(MemoTest, WrappedLinesCountOnePerScreenLine)
{
    // The 90 pixel width makes the first paragraph wrap.
    auto* memo = Make<TFcMemo>(90, 120);
    WrappedLineCases(memo);
    auto* rich = Make<TFcRichEdit>(90, 120);
    WrappedLineCases(rich);
}

TEST_F(MemoTest, SetLineBringsTheLineToTheTop)
{
    auto* m = Make<TFcMemo>(200, 80);
    m->setPlainText(Lines(200));
    QApplication::processEvents();
    m->SetLine(120);
    EXPECT_EQ(m->GetLine(), 120);
    EXPECT_EQ(m->cursorForPosition(QPoint(4, 4)).blockNumber(), 119);
    m->SetLine(3);
    // Going back up also brings the line to the top, not only into view.
    EXPECT_EQ(m->cursorForPosition(QPoint(4, 4)).blockNumber(), 2);
}

TEST_F(MemoTest, ClipboardNoticeTellsSelectionAndClipboardText)
{
    auto* m = Make<TFcMemo>();
    m->setPlainText("copy me");
    std::vector<std::pair<bool, bool>> seen;
    m->OnClipboardChange = [&](QWidget*, bool selection, bool text) { seen.emplace_back(selection, text); };
    // With the clipboard empty and nothing selected, the notice from SetColumn is (false, false).
    QApplication::clipboard()->clear();
    m->SetColumn(3);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), std::make_pair(false, false));
    QApplication::clipboard()->setText("pasted");
    QTextCursor cursor = m->textCursor();
    cursor.setPosition(0);
    cursor.setPosition(4, QTextCursor::KeepAnchor);
    m->setTextCursor(cursor);
    seen.clear();
    // Only that a mouse release tells is checked, not the values it tells.
    QTest::mouseRelease(m->viewport(), Qt::LeftButton, {}, QPoint(200, 70));
    ASSERT_FALSE(seen.empty()) << "a mouse release tells";
    // The clipboard is cleared so later tests do not paste this text.
    QApplication::clipboard()->clear();
}

// Letters copied as a base and their marks come into a memo as the letters
// the tables keep: pasted, a customer's notes held marks alone, which no
// table has a place for.
TEST_F(MemoTest, APastedTextComesInWithItsLettersComposed)
{
    auto* m = Make<TFcMemo>();
    // apart writes each letter as its base followed by a combining mark; composed has the same
    // letters as single characters.
    const QString apart = QStringLiteral("Mu\u0308ller\nCafe\u0301 ");
    const std::string composed = QStringLiteral("Müller\nCafé ").toStdString();
    m->setFocus();
    QApplication::clipboard()->setText(apart);
    // Ctrl+V pastes; the memo's text must hold the composed letters only.
    QTest::keyClick(m, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(m->toPlainText().toStdString(), composed);
    QApplication::clipboard()->clear();
}

// The rich edit as the memo, for a plain text and for a text copied with its
// looks (a page of a browser or a word processor): either held the marks.
TEST_F(MemoTest, APastedTextComesIntoARichEditWithItsLettersComposed)
{
    const struct {
        const char* name;
        QString text;
        QString html;
    } cases[] = {
        {"plain", QStringLiteral("Mu\u0308ller\nCafe\u0301 "), QString()},
        {"with its looks", QStringLiteral("Mu\u0308ller\nCafe\u0301 "),
         QStringLiteral("<p><b>Mu\u0308ller</b></p><p>Cafe\u0301 </p>")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* r = Make<TFcRichEdit>(120, 60);
        r->setFocus();
        // setMimeData takes ownership of copied, so it is not deleted here.
        auto* copied = new QMimeData;
        copied->setText(c.text);
        if (!c.html.isEmpty())
            copied->setHtml(c.html);
        QApplication::clipboard()->setMimeData(copied);
        QTest::keyClick(r, Qt::Key_V, Qt::ControlModifier);
        // Both cases expect the same composed plain text.
        EXPECT_EQ(r->toPlainText().toStdString(), QStringLiteral("M\u00fcller\nCaf\u00e9 ").toStdString());
        if (!c.html.isEmpty()) {
            // The bold of the HTML case survives the paste as a font-weight style.
            EXPECT_TRUE(r->toHtml().contains(QStringLiteral("font-weight"))) << "the looks were kept";
        }
        QApplication::clipboard()->clear();
        delete r;
    }
}

// The wheel scrolls one line per notch, the system's wheel lines with Ctrl.
template <typename Edit>
void WheelCases(Edit* m, int lineHeight)
{
    // lineHeight is what one line is in scroll bar units, as the caller gives it: 1 for the memo,
    // the font's line spacing for the rich edit.
    m->setPlainText(Lines(300));
    QApplication::processEvents();
    QScrollBar* bar = m->verticalScrollBar();
    const QFont fontBefore = m->font();
    std::vector<std::string> log;
    m->OnMouseWheelDown = [&](QWidget*) { log.push_back("down at " + std::to_string(bar->value())); };
    m->OnMouseWheelUp = [&](QWidget*) { log.push_back("up at " + std::to_string(bar->value())); };
    const auto turn = [&](int delta, Qt::KeyboardModifiers modifiers) {
        // The angle delta is 120 per notch, negative for down.
        QWheelEvent wheel(QPointF(10, 10), m->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, delta), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        // Sent to the viewport, where a scroll area takes its wheel events.
        QApplication::sendEvent(m->viewport(), &wheel);
    };
    struct Case {
        const char* name;
        int delta;
        Qt::KeyboardModifiers modifiers;
        int lines;
    };
    const int wheelLines = QApplication::wheelScrollLines();
    const Case cases[] = {
        {"one notch down", -120, Qt::NoModifier, 1},
        {"two notches down", -240, Qt::NoModifier, 2},
        {"one notch up", 120, Qt::NoModifier, -1},
        {"Ctrl: the wheel lines", -120, Qt::ControlModifier, wheelLines},
        {"Ctrl up", 120, Qt::ControlModifier, -wheelLines},
    };
    bar->setValue(50 * lineHeight);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = bar->value();
        log.clear();
        turn(c.delta, c.modifiers);
        // Two notches down, for instance: a delta of -240 must move the bar by 2 × lineHeight.
        EXPECT_EQ(bar->value() - before, c.lines * lineHeight);
        ASSERT_FALSE(log.empty());
        // The logged bar value equals before, which shows the handler ran before the bar moved.
        EXPECT_EQ(log.front(), (c.delta < 0 ? "down at " : "up at ") + std::to_string(before))
            << "the event comes before the scrolling";
    }
    EXPECT_EQ(m->font(), fontBefore) << "Ctrl+wheel does not zoom";
}

TEST_F(MemoTest, WheelScrollsWholeLines)
{
    auto* memo = Make<TFcMemo>(200, 80);
    WheelCases(memo, 1);
    auto* rich = Make<TFcRichEdit>(200, 80);
    // The rich edit's scroll bar moves in pixels, one line spacing per line.
    WheelCases(rich, rich->fontMetrics().lineSpacing());
}

TEST_F(MemoTest, RichEditTellsSelectionChanges)
{
    auto* r = MakeLogged<TFcRichEdit>();
    r->setPlainText("one\ntwo");
    int selections = 0;
    r->OnSelectionChange = [&](QWidget*) { ++selections; };
    notices.clear();
    QTextCursor cursor = r->textCursor();
    cursor.setPosition(5);
    r->setTextCursor(cursor);
    EXPECT_GE(selections, 1);
    ASSERT_FALSE(notices.empty());
    EXPECT_EQ(notices.back(), (Notice{2, 2}));
}

// The height is checked right after construction, before any layout.
TEST_F(MemoTest, HotKeyEditIsTwentyOnePixelsHighWhenMade)
{
    TFcHotKeyEdit edit(&host);
    EXPECT_EQ(edit.height(), 21);
    edit.SetFrameVisible(true);
    // With the frame turned on, the inner line edit has no frame of its own.
    EXPECT_FALSE(edit.findChild<QLineEdit*>()->hasFrame()) << "the library frame replaces the field's own";
}

}  // namespace
}  // namespace tw::controls
