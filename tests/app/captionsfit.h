#pragma once
// Checks that no caption of a window's library controls is cut: every shown
// button, choice, group and pane is at least as wide as its caption needs,
// and a button's or choice's caption, wrapped into its caption rectangle as
// the control draws it, has the height of all its lines there; a label's
// text shows whole.

#include "controls/base/fccontrol.h"
#include "controls/buttons/fcbitbtn.h"
#include "controls/buttons/fcbutton.h"
#include "controls/choices/fcglyphbutton.h"
#include "controls/foundation/fccanvas.h"
#include "controls/foundation/fctypes.h"
#include "controls/tabs/fccustomtabcontrol.h"
#include "controls/tabs/fctabdata.h"

#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QWidget>

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace tw::app::testing {

// The rectangle a button or a choice draws its caption in, wrapping it at
// word breaks, at its present size; none for other controls.
inline std::optional<controls::TRect> CaptionRoom(controls::TFcControl* control)
{
    const controls::TRect whole{0, 0, control->width(), control->height()};
    if (auto* bitBtn = qobject_cast<controls::TFcBitBtn*>(control))
        return bitBtn->GetCaptionRect();
    if (qobject_cast<controls::TFcButton*>(control))
        return whole.Inflated(-5, -5);
    if (auto* choice = qobject_cast<controls::TFcCustomGlyphButton*>(control)) {
        controls::TRect r = whole.Inflated(-1, -1);
        if (choice->Alignment() == controls::taRightJustify)
            r.Left += choice->GlyphWidth() + 4;
        else
            r.Right -= choice->GlyphWidth() + 4;
        return r;
    }
    return std::nullopt;
}

// The room holds two lines of the control's font or more.
inline bool RoomHoldsLines(QWidget* control, const controls::TRect& room)
{
    return room.Bottom - room.Top >= 2 * QFontMetrics(control->font()).height();
}

// The caption, wrapped into the room as the control draws it, shows all its
// lines, and no word is wider than the room.
inline void ExpectWrappedCaptionWhole(controls::TFcControl* control, const controls::TRect& room)
{
    QImage scratch = controls::MakeBitmap(1, 1);
    controls::TFcCanvas canvas(scratch);
    canvas.Font = control->font();
    controls::TRect needed = room;
    canvas.DrawText(control->Caption(), needed,
                    controls::DT_CALCRECT | controls::DT_WORDBREAK | controls::DT_EXPANDTABS);
    const std::string name = control->objectName().toStdString() + " \"" + control->Caption().toStdString()
        + "\" laid out " + std::to_string(control->width()) + "x" + std::to_string(control->height());
    // One line is drawn centred and may use the insets round the caption
    // rectangle; more lines need the rectangle's height.
    const int lines = needed.Bottom - needed.Top;
    if (lines < 2 * QFontMetrics(control->font()).height())
        EXPECT_LE(lines, control->height()) << name << ": the line needs more height";
    else
        EXPECT_LE(lines, room.Bottom - room.Top) << name << ": the lines need more height";
    EXPECT_LE(needed.Right - needed.Left, room.Right - room.Left) << name << ": a word needs more width";
}

// A label's plain text shows whole: on one line as wide as the text, or
// wrapped with the height its lines need at its width.
inline void ExpectLabelsWhole(QWidget* root)
{
    for (auto* label : root->findChildren<QLabel*>()) {
        if (!label->isVisibleTo(root) || label->text().isEmpty() || label->textFormat() == Qt::RichText
            || !label->pixmap().isNull())
            continue;
        const std::string name = label->objectName().toStdString() + " \"" + label->text().toStdString() +
                                 "\" laid out " + std::to_string(label->width()) + "x" +
                                 std::to_string(label->height());
        if (label->wordWrap())
            EXPECT_GE(label->height(), label->heightForWidth(label->width())) << name;
        else
            EXPECT_GE(label->width(),
                      QFontMetrics(label->font()).horizontalAdvance(label->text()) + 2 * label->margin())
                << name;
    }
}

// Every tab in view is at least as wide as its caption's text.
inline void ExpectTabsWhole(QWidget* root)
{
    for (auto* tabs : root->findChildren<controls::TFcCustomTabControl*>()) {
        if (!tabs->isVisibleTo(root))
            continue;
        for (int i = 0; i < tabs->TabCount(); ++i) {
            const controls::TFcTabData& tab = tabs->Tab(i);
            if (!tab.Visible || tab.Caption.isEmpty() || !tabs->TabInView(i))
                continue;
            const int text = QFontMetrics(tabs->font()).horizontalAdvance(controls::StripAccelerator(tab.Caption));
            EXPECT_GE(tabs->TabRect(i).Width(), text)
                << tabs->objectName().toStdString() << " tab \"" << tab.Caption.toStdString() << "\"";
        }
    }
}

inline void ExpectCaptionsWhole(QWidget* root)
{
    ExpectLabelsWhole(root);
    ExpectTabsWhole(root);
    for (auto* control : root->findChildren<controls::TFcControl*>()) {
        if (!control->isVisibleTo(root) || control->Caption().isEmpty())
            continue;
        const std::optional<controls::TRect> room = CaptionRoom(control);
        if (room)
            ExpectWrappedCaptionWhole(control, *room);
        // A control holding others in a layout (a group, a page) is cut below
        // its minimum, which holds its caption and its contents squeezed; its
        // preferred size is only the room its contents would like.
        const QSize hint = control->layout() ? control->minimumSizeHint() : control->sizeHint();
        if (!hint.isValid())
            continue;
        // A button or choice with room for more than one line may wrap its
        // caption there; the lines' height is checked above.
        if (room && RoomHoldsLines(control, *room))
            continue;
        // A choice needs its glyph and text; the room for its focus border
        // beyond the text may be given up.
        const int slack = qobject_cast<controls::TFcCustomGlyphButton*>(control) ? 4 : 0;
        EXPECT_GE(control->width(), hint.width() - slack)
            << control->objectName().toStdString() << " \"" << control->Caption().toStdString() << "\"";
    }
}

}  // namespace tw::app::testing
