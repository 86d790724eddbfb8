#pragma once
// The delegate under the tree and list views: a caption (a file's or a
// folder's name) edited in place keeps the one-line rule, so a pasted text
// is one line with its letters composed, and keeps what the user typed
// while its item changes under it.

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

    // An item marked afresh while its caption is typed (its image, its state
    // image or its check set again by a refresh) has the view hand the
    // editor the item's caption again: put over the keys typed so far, it
    // began the rename anew, and Return took only the keys typed after it.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (const auto* edit = qobject_cast<const QLineEdit*>(editor); edit && edit->isModified())
            return;
        QStyledItemDelegate::setEditorData(editor, index);
    }
};

}  // namespace tw::controls
