#pragma once
// How a control says the text it shows is not saved: a red band inside its
// edge on screen, the words in its tool tip and for a screen reader. The
// marks found, "tip reader frame" for all three; empty for none.

#include <QAccessible>
#include <QColor>
#include <QImage>
#include <QWidget>

#include <string>

namespace tw::testing {

inline std::string UnsavedMarks(QWidget* control)
{
    std::string marks;
    if (control->toolTip().startsWith(QLatin1String("Not saved")))
        marks += "tip ";
    if (QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(control);
        reader && reader->text(QAccessible::Description).startsWith(QLatin1String("Not saved")))
        marks += "reader ";
    const QImage image = control->grab().toImage();
    const QColor edge = image.pixelColor(2, image.height() / 2);
    if (edge.red() > 150 && edge.green() < 80 && edge.blue() < 80)
        marks += "frame";
    return marks;
}

inline const std::string kAllUnsavedMarks = "tip reader frame";

}  // namespace tw::testing
