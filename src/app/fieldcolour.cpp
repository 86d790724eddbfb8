/*
 * Sets an entry field's background, through a writable Color property converted by
 * chart::ValueOfColour when the widget's meta-object declares one, otherwise through its palette's
 * Base role.
 */
#include "app/fieldcolour.h"

#include "chart/colourvalue.h"

#include <QMetaProperty>
#include <QPalette>
#include <QWidget>

namespace tw::app {

void ApplyFieldColour(QWidget& field, const QColor& colour)
{
    const QMetaObject* meta = field.metaObject();
    const int index = meta->indexOfProperty("Color");
    if (index >= 0 && meta->property(index).isWritable()) {
        field.setProperty("Color", QVariant::fromValue(uint(chart::ValueOfColour(colour))));
        return;
    }
    QPalette palette = field.palette();
    palette.setColor(QPalette::Base, colour);
    field.setPalette(palette);
}

}  // namespace tw::app
