#pragma once
// The delegate under the tree and list views: a caption (a file's or a
// folder's name) edited in place keeps the one-line rule, so a pasted text
// is one line with its letters composed.

#include "controls/edits/fconeline.h"

#include <QLineEdit>
#include <QStyledItemDelegate>

namespace tw::controls {

class TFcCaptionDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* edit = qobject_cast<QLineEdit*>(editor))
            KeepOneLine(edit);
        return editor;
    }
};

}  // namespace tw::controls
