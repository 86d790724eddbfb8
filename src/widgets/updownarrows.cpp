/*
 * Builds a widget of two stacked arrow buttons that emits Clicked(true) when the upper is clicked
 * and Clicked(false) when the lower is; the name getters and setters read and write each button's
 * spoken accessible name.
 */
#include "widgets/updownarrows.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace tw::widgets {

UpDownArrows::UpDownArrows(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (bool up : {true, false}) {
        auto* arrow = new QToolButton(this);
        arrow->setObjectName(up ? QStringLiteral("Up") : QStringLiteral("Down"));
        arrow->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
        arrow->setFixedSize(18, 11);
        arrow->setAccessibleName(up ? QStringLiteral("Step forward") : QStringLiteral("Step back"));
        (up ? up_ : down_) = arrow;
        layout->addWidget(arrow);
        connect(arrow, &QToolButton::clicked, this, [this, up] { emit Clicked(up); });
    }
    // With no margins or spacing in the layout, the two 11-pixel-high arrows fill this 22-pixel
    // height exactly.
    setFixedSize(18, 22);
}

QString UpDownArrows::UpName() const
{
    return up_->accessibleName();
}

void UpDownArrows::SetUpName(const QString& name)
{
    up_->setAccessibleName(name);
}

QString UpDownArrows::DownName() const
{
    return down_->accessibleName();
}

void UpDownArrows::SetDownName(const QString& name)
{
    down_->setAccessibleName(name);
}

}  // namespace tw::widgets
