#pragma once
// Checks that a real window's framed text fields show their colours: the
// field that has the focus its focus colour, the other enabled fields the
// window colour, the disabled ones the disabled colour. The windows set no
// colours of their own, so these are the framing's defaults.

#include "controls/edits/fcframing.h"
#include "controls/foundation/fccolor.h"

#include <QApplication>
#include <QColor>
#include <QPalette>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace tw::testing {

inline QColor ShownColour(controls::TColor colour)
{
    const controls::TColor rgb = controls::ColorToRGB(colour);
    return QColor(controls::GetRValue(rgb), controls::GetGValue(rgb), controls::GetBValue(rgb));
}

inline QColor BaseOf(const QWidget* field)
{
    return field->palette().color(QPalette::Base);
}

// Gives every field (each a framed control) the focus colour, puts the focus
// on each shown and enabled one in turn and at last on `elsewhere`, and
// checks every field's background at each step. The window must be active.
inline void ExpectColoursFollowTheFocus(const std::vector<QWidget*>& fields, QWidget* elsewhere,
                                        controls::TColor focus = controls::RGB(255, 255, 0))
{
    ASSERT_NE(ShownColour(focus), ShownColour(controls::clWindow));
    for (QWidget* field : fields) {
        auto* framed = dynamic_cast<controls::TFcFramed*>(field);
        ASSERT_NE(framed, nullptr) << field->objectName().toStdString() << " is a framed control";
        framed->SetFocusColor(focus);
    }
    std::vector<QWidget*> stops;
    for (QWidget* field : fields)
        if (field->isVisible() && field->isEnabled())
            stops.push_back(field);
    ASSERT_FALSE(stops.empty()) << "no field could take the focus";
    stops.push_back(elsewhere);
    for (QWidget* focused : stops) {
        focused->setFocus();
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), focused) << focused->objectName().toStdString();
        for (const QWidget* field : fields) {
            const controls::TColor expected = !field->isEnabled() ? controls::clBtnFace
                                              : field == focused  ? focus
                                                                  : controls::clWindow;
            EXPECT_EQ(BaseOf(field), ShownColour(expected))
                << field->objectName().toStdString() << " while "
                << focused->objectName().toStdString() << " has the focus";
        }
    }
}

}  // namespace tw::testing
