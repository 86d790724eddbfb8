#include "controls/base/fcaccessible.h"

#include "controls/base/fccontrol.h"

#include <QAbstractEventDispatcher>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QElapsedTimer>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPointer>
#include <QScrollArea>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QTreeView>
#include <QVariant>

#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

namespace tw::controls {

namespace {

// The name NameField gave, so a later caption can replace it; a name the
// window sets after it (uic sets names after captions) is the window's own.
constexpr char kNamedByOwner[] = "twNamedByOwner";

QHash<QString, TFcAccessibleCreator>& Creators()
{
    static QHash<QString, TFcAccessibleCreator> creators;
    return creators;
}

// Qt asks once per class of the object's chain, most derived first.
QAccessibleInterface* Factory(const QString& key, QObject* object)
{
    const auto it = Creators().constFind(key);
    if (it == Creators().constEnd() || !object->isWidgetType())
        return nullptr;
    return (*it)(static_cast<QWidget*>(object));
}

// --- Qt's own widgets as the windows use them ------------------------------------

// A combo box is named by its label, as every field: Qt's own says its
// current text as its name on this desktop and leaves the label to a
// relation that not every reader follows. The current text is its value and
// its text, and the item of its list that it shows is the selected one.
class TFcComboAccessible : public TFcFocusable<> {
public:
    explicit TFcComboAccessible(QWidget* w)
        : TFcFocusable(w, QAccessible::ComboBox),
          shown_([combo = QPointer<QComboBox>(Combo())] { return combo ? combo->currentText() : QString(); },
                 [combo = QPointer<QComboBox>(Combo())] { return combo ? combo->lineEdit() : nullptr; })
    {}
    QComboBox* Combo() const { return static_cast<QComboBox*>(widget()); }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (void* text = shown_.Cast(t))
            return text;
        return QAccessibleWidget::interface_cast(t);
    }

    int childCount() const override { return Combo()->lineEdit() ? 2 : 1; }
    QAccessibleInterface* child(int index) const override
    {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(Combo()->view());
        if (index == 1 && Combo()->lineEdit())
            return QAccessible::queryAccessibleInterface(Combo()->lineEdit());
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (int i = 0; i < childCount(); ++i)
            if (this->child(i) == child)
                return i;
        return -1;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return Combo()->lineEdit() ? Combo()->lineEdit()->text() : Combo()->currentText();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = Combo()->view()->isVisible();
        s.editable = Combo()->isEditable();
        return s;
    }
    QStringList OwnActionNames() const override { return {showMenuAction(), pressAction()}; }
    void DoOwnAction(const QString& name) override
    {
        if ((name != showMenuAction() && name != pressAction()) || !Combo()->isEnabled())
            return;
        QComboBox* combo = Combo();
        RunAfterAnswer(combo, [combo] {
            if (combo->view()->isVisible())
                combo->hidePopup();
            else
                combo->showPopup();
        });
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    TFcShownText shown_;
};

// Installs, once, what watches the keys a reader's hearing depends on: a
// key in a view that left the keys on the cell they were on, a step of a
// spin box.
void WatchItemViewKeys();

// A spin box of Qt's (a date, a time or a number) read as a reader wants
// it: the text as typed, caret and all, is its field's (through the
// library's text), it says that it can be typed into, and it carries a value.
template <class Box>
class TFcSpinFieldAccessible : public TFcFocusable<>, public QAccessibleValueInterface {
public:
    explicit TFcSpinFieldAccessible(QWidget* w)
        : TFcFocusable(w, QAccessible::SpinBox),
          shown_({}, [box = QPointer<Box>(Field())] {
              return box ? box->template findChild<QLineEdit*>() : nullptr;
          })
    {
        WatchItemViewKeys();
    }
    Box* Field() const { return static_cast<Box*>(widget()); }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (void* text = shown_.Cast(t))
            return text;
        if (t == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return Field()->text();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = !Field()->isReadOnly();
        s.readOnly = Field()->isReadOnly();
        return s;
    }

private:
    TFcShownText shown_;
};

// A date or time edit's text is the date or time it shows, in the form the
// user types it back in, and it says that it can be typed into. Its value is
// a number that moves with it (Qt's own is no date, which a reader says as
// "0.0"): the day (days since 30 Dec 1899) of a date, the minute of the day
// of a time, the minute since that day's start of both. A reader speaks a
// spin box's change only when its value moves (Qt tells it of every change),
// and then says its text.
class TFcDateTimeEditAccessible : public TFcSpinFieldAccessible<QDateTimeEdit> {
public:
    using TFcSpinFieldAccessible::TFcSpinFieldAccessible;
    QDateTimeEdit* Edit() const { return Field(); }

    static double DateTimeNumber(const QDateTimeEdit* edit, const QDateTime& value)
    {
        const bool date = edit->displayedSections() & QDateTimeEdit::DateSections_Mask;
        const bool time = edit->displayedSections() & QDateTimeEdit::TimeSections_Mask;
        const double minute = value.time().hour() * 60 + value.time().minute();
        const double day = static_cast<double>(QDate(1899, 12, 30).daysTo(value.date()));
        if (date && time)
            return day * 1440 + minute;
        return date ? day : minute;
    }

    QVariant currentValue() const override { return DateTimeNumber(Edit(), Edit()->dateTime()); }
    // The value is set through the text, as typed.
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return DateTimeNumber(Edit(), Edit()->maximumDateTime()); }
    QVariant minimumValue() const override { return DateTimeNumber(Edit(), Edit()->minimumDateTime()); }
    QVariant minimumStepSize() const override { return 1; }
};

// A spin box of Qt's over a whole number: its number as the value, its
// text as shown through the library's text (Qt's own reads its field
// through an interface of its own, one character short).
class TFcSpinBoxAccessible : public TFcSpinFieldAccessible<QSpinBox> {
public:
    using TFcSpinFieldAccessible::TFcSpinFieldAccessible;
    QSpinBox* Box() const { return Field(); }

    QVariant currentValue() const override { return Box()->value(); }
    void setCurrentValue(const QVariant& value) override { Box()->setValue(value.toInt()); }
    QVariant maximumValue() const override { return Box()->maximum(); }
    QVariant minimumValue() const override { return Box()->minimum(); }
    QVariant minimumStepSize() const override { return Box()->singleStep(); }
    QStringList OwnActionNames() const override { return {increaseAction(), decreaseAction()}; }
    void DoOwnAction(const QString& name) override
    {
        if (!Box()->isEnabled())
            return;
        if (name == increaseAction())
            Box()->stepUp();
        else if (name == decreaseAction())
            Box()->stepDown();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

// A line edit of Qt's (every text field of the windows, and the field of a
// spin box) with the library's text: Qt's own gives each character an empty
// run of attributes, from which a reader takes a line one character short.
class TFcLineEditAccessible : public QAccessibleWidget {
public:
    explicit TFcLineEditAccessible(QWidget* w)
        : QAccessibleWidget(w, QAccessible::EditableText),
          shown_({}, [line = QPointer<QLineEdit>(Line())] { return line.data(); })
    {}
    QLineEdit* Line() const { return static_cast<QLineEdit*>(widget()); }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (void* text = shown_.Cast(t))
            return text;
        return QAccessibleWidget::interface_cast(t);
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return shown_.text(0, -1);
        if (t == QAccessible::Name && Line()->accessibleName().isEmpty())
            if (const QString column = EditedColumn(); !column.isEmpty())
                return column;
        return QAccessibleWidget::text(t);
    }
    // A grid's cell editor is named by the column of the cell it edits, as
    // the cell is: a reader said "text" alone of it.
    QString EditedColumn() const
    {
        QWidget* viewport = Line()->parentWidget();
        auto* view = viewport ? qobject_cast<QAbstractItemView*>(viewport->parentWidget()) : nullptr;
        if (!view || view->viewport() != viewport || !view->model())
            return {};
        const QModelIndex at = view->currentIndex();
        if (!at.isValid())
            return {};
        return view->model()->headerData(at.column(), Qt::Horizontal, Qt::DisplayRole).toString().simplified();
    }
    void setText(QAccessible::Text t, const QString& text) override
    {
        if (t != QAccessible::Value) {
            QAccessibleWidget::setText(t, text);
            return;
        }
        shown_.replaceText(0, shown_.characterCount(), text);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = TakesTyping(Line());
        s.readOnly = !s.editable;
        s.selectableText = true;
        s.passwordEdit = Line()->echoMode() != QLineEdit::Normal;
        return s;
    }

private:
    TFcShownText shown_;
};

// A grid, a list or a tree of Qt's as a reader should hear it. Qt's own
// interfaces say a view's current cell is focused whether the view has the
// focus or not (a page of four grids had four focused cells, the window's
// focus somewhere else), and offer every column of a list's model as items
// of the list (each file of a list followed by three unnamed items). A
// tree's rows are the nodes it shows, every level together.
class TFcItemViewAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    enum class Kind { Cell, ColumnHeader, RowHeader, Corner };

    TFcItemViewAccessible(QWidget* w, QAccessible::Role role) : QAccessibleWidget(w, role)
    {
        WatchItemViewKeys();
    }
    ~TFcItemViewAccessible() override { ForgetCells(); }

    QAbstractItemView* View() const { return static_cast<QAbstractItemView*>(widget()); }
    QTableView* Table() const { return qobject_cast<QTableView*>(widget()); }
    QListView* List() const { return qobject_cast<QListView*>(widget()); }
    QTreeView* Tree() const { return qobject_cast<QTreeView*>(widget()); }
    // The model's index that the reader's row and column stand for.
    QModelIndex IndexAt(int row, int column) const
    {
        QAbstractItemModel* model = View()->model();
        if (!model || row < 0 || column < 0 || column >= columnCount())
            return {};
        if (QTreeView* tree = Tree()) {
            QModelIndex at = model->index(0, 0, tree->rootIndex());
            for (int i = 0; i < row && at.isValid(); ++i)
                at = tree->indexBelow(at);
            return at.isValid() ? at.siblingAtColumn(column) : QModelIndex();
        }
        if (row >= rowCount())
            return {};
        return model->index(row, List() ? List()->modelColumn() : column, View()->rootIndex());
    }
    // The reader's row of a model's index, -1 for one the view does not show.
    int RowOf(const QModelIndex& index) const
    {
        if (QTreeView* tree = Tree()) {
            if (!index.isValid() || tree->isRowHidden(index.row(), index.parent()))
                return -1;
            for (QModelIndex above = index.parent(); above.isValid() && above != tree->rootIndex();
                 above = above.parent())
                if (!tree->isExpanded(above))
                    return -1;
            int row = 0;
            for (QModelIndex above = tree->indexAbove(index.siblingAtColumn(0)); above.isValid();
                 above = tree->indexAbove(above))
                ++row;
            return row;
        }
        if (index.parent() != View()->rootIndex() || (List() && index.column() != List()->modelColumn()))
            return -1;
        return index.row();
    }
    int HeaderRows() const
    {
        if (QTreeView* tree = Tree())
            return tree->header()->isHidden() ? 0 : 1;
        return Table() && !Table()->horizontalHeader()->isHidden() ? 1 : 0;
    }
    int HeaderColumns() const { return Table() && !Table()->verticalHeader()->isHidden() ? 1 : 0; }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // With a current cell the focus is the cell's; one object says it has it.
        if (s.focused && View()->currentIndex().isValid())
            s.focused = false;
        s.multiSelectable = View()->selectionMode() == QAbstractItemView::MultiSelection;
        s.extSelectable = View()->selectionMode() == QAbstractItemView::ExtendedSelection;
        return s;
    }

    // Children as Qt numbers them (its focus and selection events name a
    // child by that number): row by row, the header row and column first.
    int childCount() const override
    {
        return (rowCount() + HeaderRows()) * (columnCount() + HeaderColumns());
    }
    QAccessibleInterface* child(int index) const override
    {
        const int width = columnCount() + HeaderColumns();
        if (index < 0 || width == 0 || index >= childCount())
            return nullptr;
        const int row = index / width - HeaderRows(), column = index % width - HeaderColumns();
        const Kind kind = row < 0 && column < 0 ? Kind::Corner
            : row < 0                           ? Kind::ColumnHeader
            : column < 0                        ? Kind::RowHeader
                                                : Kind::Cell;
        return Cell(row, column, kind);
    }
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QPoint at = View()->viewport()->mapFromGlobal(QPoint(x, y));
        const QModelIndex index = View()->indexAt(at);
        if (!index.isValid())
            return nullptr;
        return cellAt(RowOf(index), List() ? 0 : index.column());
    }

    // The table.
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override
    {
        if (!IndexAt(row, column).isValid())
            return nullptr;
        return Cell(row, column, Kind::Cell);
    }
    int rowCount() const override
    {
        QAbstractItemModel* model = View()->model();
        if (!model)
            return 0;
        if (QTreeView* tree = Tree()) {
            int rows = 0;
            for (QModelIndex at = model->index(0, 0, tree->rootIndex()); at.isValid();
                 at = tree->indexBelow(at))
                ++rows;
            return rows;
        }
        return model->rowCount(View()->rootIndex());
    }
    int columnCount() const override
    {
        QAbstractItemModel* model = View()->model();
        const int columns = model ? model->columnCount(View()->rootIndex()) : 0;
        return List() ? std::min(columns, 1) : columns;
    }
    QString columnDescription(int column) const override
    {
        QAbstractItemModel* model = View()->model();
        return model ? model->headerData(column, Qt::Horizontal).toString() : QString();
    }
    QString rowDescription(int row) const override
    {
        QAbstractItemModel* model = View()->model();
        return model ? model->headerData(row, Qt::Vertical).toString() : QString();
    }
    int selectedCellCount() const override { return static_cast<int>(selectedCells().size()); }
    int selectedColumnCount() const override { return static_cast<int>(selectedColumns().size()); }
    int selectedRowCount() const override { return static_cast<int>(selectedRows().size()); }
    QList<QAccessibleInterface*> selectedCells() const override
    {
        QList<QAccessibleInterface*> cells;
        const QItemSelectionModel* selection = View()->selectionModel();
        if (!selection)
            return cells;
        QModelIndexList indexes = selection->selectedIndexes();
        std::sort(indexes.begin(), indexes.end());
        for (const QModelIndex& index : indexes)
            if (QAccessibleInterface* cell = cellAt(RowOf(index), List() ? 0 : index.column()))
                cells.push_back(cell);
        return cells;
    }
    QList<int> selectedColumns() const override
    {
        QList<int> columns;
        for (int column = 0; column < columnCount(); ++column)
            if (isColumnSelected(column))
                columns.push_back(column);
        return columns;
    }
    QList<int> selectedRows() const override
    {
        QList<int> rows;
        for (int row = 0; row < rowCount(); ++row)
            if (isRowSelected(row))
                rows.push_back(row);
        return rows;
    }
    bool isColumnSelected(int column) const override
    {
        const QItemSelectionModel* selection = View()->selectionModel();
        return selection && !List() && !Tree() && rowCount() > 0
            && selection->isColumnSelected(column, View()->rootIndex());
    }
    bool isRowSelected(int row) const override
    {
        const QItemSelectionModel* selection = View()->selectionModel();
        if (!selection)
            return false;
        const QModelIndex index = IndexAt(row, 0);
        if (List())
            return selection->isSelected(index);
        return index.isValid() && selection->isRowSelected(index.row(), index.parent());
    }
    bool selectRow(int row) override { return Select(IndexAt(row, 0), QItemSelectionModel::Rows, true); }
    bool selectColumn(int column) override
    {
        return !List() && !Tree() && Select(IndexAt(0, column), QItemSelectionModel::Columns, true);
    }
    bool unselectRow(int row) override { return Select(IndexAt(row, 0), QItemSelectionModel::Rows, false); }
    bool unselectColumn(int column) override
    {
        return !List() && !Tree() && Select(IndexAt(0, column), QItemSelectionModel::Columns, false);
    }
    // The cells stand for places of the model; after a change they stand
    // for others, so they are made afresh as a reader asks. A tree's node
    // keeps its object while it is shown: a tree reads a folder again as
    // the keys come to it, or as its folders change, and a reader told of
    // the node found its object gone before it read it (or, told again of
    // the same node, heard it anew on every refresh).
    void modelChange(QAccessibleTableModelChangeEvent*) override
    {
        if (Tree())
            nodesMoved_ = true;
        else
            ForgetCells();
    }

    // The current cell as an object made anew, its child number; -1 when
    // there is none. A reader takes an object it has already heard of as
    // where it is and says nothing of it again: a key that left the keys
    // on their cell, or chose the item already chosen, went unheard. The
    // old object goes (a reader then hears the cell as the focus coming
    // to it), or, kept, still answers for the cell until the cells are
    // forgotten (a reader then takes the new one for the same item).
    int RenewCurrentCell(bool keepOld);

private:
    bool Select(const QModelIndex& index, QItemSelectionModel::SelectionFlag whole, bool on)
    {
        QItemSelectionModel* selection = View()->selectionModel();
        if (!index.isValid() || !selection || View()->selectionMode() == QAbstractItemView::NoSelection)
            return false;
        if (on && View()->selectionMode() == QAbstractItemView::SingleSelection)
            selection->clearSelection();
        selection->select(index, (on ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) | whole);
        return true;
    }
    QAccessibleInterface* Cell(int row, int column, Kind kind) const;
    // A tree's node objects filed again under the rows their nodes have now;
    // a node no longer shown loses its object.
    void RefileNodes() const;
    void ForgetCells()
    {
        for (const auto& [key, id] : cells_)
            QAccessible::deleteAccessibleInterface(id);
        cells_.clear();
        for (const QAccessible::Id id : retired_)
            QAccessible::deleteAccessibleInterface(id);
        retired_.clear();
    }

    mutable std::map<std::tuple<int, int, Kind>, QAccessible::Id> cells_;
    std::vector<QAccessible::Id> retired_;  // renewed cells kept answering
    mutable bool nodesMoved_ = false;
};

// The combo box whose list the view is: its item shown in the box is the
// selected one, whether the list has been opened or not.
const QComboBox* ComboOf(const QAbstractItemView* view)
{
    for (const QWidget* above = view ? view->parentWidget() : nullptr; above; above = above->parentWidget())
        if (const auto* combo = qobject_cast<const QComboBox*>(above))
            return combo->view() == view ? combo : nullptr;
    return nullptr;
}

// A cell of a grid or an item of a list, or a header of a grid's column or row.
class TFcItemCellAccessible : public QAccessibleInterface,
                              public QAccessibleTableCellInterface,
                              public QAccessibleActionInterface {
public:
    using Kind = TFcItemViewAccessible::Kind;
    TFcItemCellAccessible(QAbstractItemView* view, int row, int column, Kind kind)
        : view_(view),
          row_(row),
          column_(column),
          kind_(kind)
    {
        if (TFcItemViewAccessible* owner = Owner(); owner && owner->Tree() && kind == Kind::Cell)
            node_ = owner->IndexAt(row, column);
    }

    TFcItemViewAccessible* Owner() const
    {
        return view_
            ? dynamic_cast<TFcItemViewAccessible*>(QAccessible::queryAccessibleInterface(view_.data()))
            : nullptr;
    }
    QModelIndex Index() const
    {
        TFcItemViewAccessible* owner = Owner();
        if (!owner || kind_ != Kind::Cell)
            return {};
        // A tree's node is the node it was made for, wherever it went.
        return owner->Tree() ? QModelIndex(node_) : owner->IndexAt(row_, column_);
    }
    // The node of a tree it stands for.
    const QPersistentModelIndex& Node() const { return node_; }
    void MoveTo(int row) { row_ = row; }
    QHeaderView* Header() const
    {
        if (auto* tree = qobject_cast<QTreeView*>(view_.data()))
            return kind_ == Kind::ColumnHeader ? tree->header() : nullptr;
        auto* table = qobject_cast<QTableView*>(view_.data());
        if (!table)
            return nullptr;
        return kind_ == Kind::ColumnHeader ? table->horizontalHeader()
            : kind_ == Kind::RowHeader     ? table->verticalHeader()
                                           : nullptr;
    }
    int Section() const { return kind_ == Kind::ColumnHeader ? column_ : row_; }

    bool isValid() const override
    {
        TFcItemViewAccessible* owner = Owner();
        if (!owner)
            return false;
        switch (kind_) {
        case Kind::Cell: return Index().isValid();
        case Kind::ColumnHeader: return column_ < owner->columnCount();
        case Kind::RowHeader: return row_ < owner->rowCount();
        case Kind::Corner: return true;
        }
        return false;
    }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return view_ ? view_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return Owner(); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override
    {
        if (!view_ || !view_->model())
            return {};
        QAbstractItemModel* model = view_->model();
        if (kind_ == Kind::ColumnHeader || kind_ == Kind::RowHeader) {
            const Qt::Orientation o = kind_ == Kind::ColumnHeader ? Qt::Horizontal : Qt::Vertical;
            if (t == QAccessible::Description)
                return model->headerData(Section(), o, Qt::AccessibleDescriptionRole).toString();
            if (t != QAccessible::Name)
                return {};
            const QString spoken = model->headerData(Section(), o, Qt::AccessibleTextRole).toString();
            return spoken.isEmpty() ? model->headerData(Section(), o).toString() : spoken;
        }
        const QModelIndex index = Index();
        if (!index.isValid())
            return {};
        if (t == QAccessible::Description)
            return index.data(Qt::AccessibleDescriptionRole).toString();
        if (t != QAccessible::Name)
            return {};
        const QString spoken = index.data(Qt::AccessibleTextRole).toString();
        return spoken.isEmpty() ? index.data(Qt::DisplayRole).toString() : spoken;
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        if (!view_)
            return {};
        if (QHeaderView* header = Header()) {
            const int at = header->sectionViewportPosition(Section());
            const QRect r = header->orientation() == Qt::Horizontal
                ? QRect(at, 0, header->sectionSize(Section()), header->height())
                : QRect(0, at, header->width(), header->sectionSize(Section()));
            return QRect(header->viewport()->mapToGlobal(r.topLeft()), r.size());
        }
        const QModelIndex index = Index();
        if (!index.isValid())
            return {};
        const QRect r = view_->visualRect(index);
        return QRect(view_->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override
    {
        switch (kind_) {
        case Kind::ColumnHeader: return QAccessible::ColumnHeader;
        case Kind::RowHeader: return QAccessible::RowHeader;
        case Kind::Corner: return QAccessible::Pane;
        case Kind::Cell: break;
        }
        if (qobject_cast<QTreeView*>(view_.data()))
            return QAccessible::TreeItem;
        return qobject_cast<QListView*>(view_.data()) ? QAccessible::ListItem : QAccessible::Cell;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        const QModelIndex index = Index();
        if (!view_ || (kind_ == Kind::Cell && !index.isValid())) {
            s.invalid = true;
            return s;
        }
        // A view that is not shown (the other style of a list, a combo box's
        // closed list) has nothing showing, and a cell scrolled away or
        // under a header is not shown either: a reader that clicks where a
        // cell says it is would hit another.
        const QWidget* area = kind_ == Kind::Cell ? view_->viewport()
            : Header()                            ? static_cast<QWidget*>(Header())
                                                  : view_.data();
        if (!view_->isVisible() || !QRect(area->mapToGlobal(QPoint(0, 0)), area->size()).intersects(rect()))
            s.invisible = true;
        if (kind_ != Kind::Cell)
            return s;
        const Qt::ItemFlags flags = index.flags();
        if (flags & Qt::ItemIsSelectable) {
            s.selectable = true;
            s.focusable = true;
        }
        if (const QComboBox* combo = ComboOf(view_))
            s.selected = index.row() == combo->currentIndex() && index.parent() == combo->rootModelIndex();
        else
            s.selected = view_->selectionModel() && view_->selectionModel()->isSelected(index);
        s.focused = view_->hasFocus() && view_->currentIndex() == index;
        s.editable = (flags & Qt::ItemIsEditable) != 0;
        if (auto* tree = qobject_cast<QTreeView*>(view_.data());
            tree && index.column() == 0 && index.model()->hasChildren(index)) {
            s.expandable = true;
            s.expanded = tree->isExpanded(index);
        }
        s.disabled = !(flags & Qt::ItemIsEnabled);
        const QVariant check = index.data(Qt::CheckStateRole);
        if (check.isValid()) {
            s.checkable = true;
            s.checked = check.toInt() == Qt::Checked;
            s.checkStateMixed = check.toInt() == Qt::PartiallyChecked;
        }
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TableCellInterface && kind_ == Kind::Cell)
            return static_cast<QAccessibleTableCellInterface*>(this);
        if (t == QAccessible::ActionInterface && kind_ == Kind::Cell)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    // Toggle selects the cell as a click does (the current record follows)
    // or takes the selection off it.
    QStringList actionNames() const override { return {toggleAction()}; }
    void doAction(const QString& name) override
    {
        const QModelIndex index = Index();
        if (name != toggleAction() || !index.isValid() || !view_->isEnabled()
            || view_->selectionMode() == QAbstractItemView::NoSelection)
            return;
        const bool selected = isSelected();
        const QPersistentModelIndex at(index);
        QAbstractItemView* view = view_;
        RunAfterAnswer(view, [view, at, selected] {
            QItemSelectionModel* selection = view->selectionModel();
            if (!at.isValid() || !selection)
                return;
            QItemSelectionModel::SelectionFlags whole =
                view->selectionBehavior() == QAbstractItemView::SelectRows ? QItemSelectionModel::Rows
                : view->selectionBehavior() == QAbstractItemView::SelectColumns
                ? QItemSelectionModel::Columns
                : QItemSelectionModel::NoUpdate;
            if (selected)
                selection->select(at, QItemSelectionModel::Deselect | whole);
            else if (view->selectionMode() == QAbstractItemView::SingleSelection)
                selection->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | whole);
            else
                selection->setCurrentIndex(at, QItemSelectionModel::Select | whole);
        });
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    bool isSelected() const override { return state().selected; }
    QList<QAccessibleInterface*> columnHeaderCells() const override
    {
        TFcItemViewAccessible* owner = Owner();
        if (!owner || !owner->HeaderRows())
            return {};
        return {owner->child(column_ + owner->HeaderColumns())};
    }
    QList<QAccessibleInterface*> rowHeaderCells() const override
    {
        TFcItemViewAccessible* owner = Owner();
        if (!owner || !owner->HeaderColumns())
            return {};
        return {owner->child((row_ + owner->HeaderRows()) * (owner->columnCount() + 1))};
    }
    int columnIndex() const override { return column_; }
    int rowIndex() const override { return row_; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return Owner(); }

    int Row() const { return row_; }
    int Column() const { return column_; }

private:
    QPointer<QAbstractItemView> view_;
    int row_, column_;
    Kind kind_;
    QPersistentModelIndex node_;
};

void TFcItemViewAccessible::RefileNodes() const
{
    nodesMoved_ = false;
    std::map<std::tuple<int, int, Kind>, QAccessible::Id> kept;
    for (const auto& [key, id] : cells_) {
        auto* cell = static_cast<TFcItemCellAccessible*>(QAccessible::accessibleInterface(id));
        if (std::get<2>(key) != Kind::Cell) {
            kept.emplace(key, id);
            continue;
        }
        const int row = cell && cell->Node().isValid() ? RowOf(cell->Node()) : -1;
        if (row >= 0 && kept.emplace(std::tuple{row, std::get<1>(key), Kind::Cell}, id).second)
            cell->MoveTo(row);
        else
            QAccessible::deleteAccessibleInterface(id);
    }
    cells_ = std::move(kept);
}

QAccessibleInterface* TFcItemViewAccessible::Cell(int row, int column, Kind kind) const
{
    if (nodesMoved_)
        RefileNodes();
    QAccessible::Id& id = cells_[{row, column, kind}];
    if (!id)
        id = QAccessible::registerAccessibleInterface(new TFcItemCellAccessible(View(), row, column, kind));
    return QAccessible::accessibleInterface(id);
}

int TFcItemViewAccessible::RenewCurrentCell(bool keepOld)
{
    if (nodesMoved_)
        RefileNodes();
    const QModelIndex current = View()->currentIndex();
    const int row = RowOf(current);
    const int column = List() ? 0 : current.column();
    if (row < 0 || !IndexAt(row, column).isValid())
        return -1;
    if (const auto it = cells_.find({row, column, Kind::Cell}); it != cells_.end()) {
        if (keepOld)
            retired_.push_back(it->second);
        else
            QAccessible::deleteAccessibleInterface(it->second);
        cells_.erase(it);
    }
    return indexOfChild(Cell(row, column, Kind::Cell));
}

int TFcItemViewAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    if (nodesMoved_)
        RefileNodes();
    for (const auto& [key, id] : cells_)
        if (QAccessible::accessibleInterface(id) == child) {
            const auto* cell = static_cast<const TFcItemCellAccessible*>(child);
            return (cell->Row() + HeaderRows()) * (columnCount() + HeaderColumns()) + cell->Column()
                + HeaderColumns();
        }
    return -1;
}

bool FocusProxied(const QWidget* w)
{
    return w->focusProxy() && w->focusProxy() != w;
}

// A part of a widget that hands its focus on (the page of a memo or of a
// picture that scrolls, a message's panel, the row of a message box's
// buttons): Qt says it has the focus whenever the widget it hands it to has
// it, and a reader heard two focused objects at once. The one that takes the
// keys says it.
class TFcFocusProxiedAccessible : public QAccessibleWidget {
public:
    explicit TFcFocusProxiedAccessible(QWidget* w, QAccessible::Role role = QAccessible::Client)
        : QAccessibleWidget(w, role)
    {}
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (FocusProxied(widget()))
            s.focused = false;
        return s;
    }
};

// A hint's window (a tool tip, a field's refusal at the caret, a chart
// bar's times): a reader speaks a tool tip as it shows and keeps it out of
// its list of windows; as a window of its own it was a stray frame, never
// said. Its name is its text.
class TFcHintWindowAccessible : public QAccessibleWidget {
public:
    explicit TFcHintWindowAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::ToolTip) {}
    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !widget()->accessibleName().isEmpty())
            return QAccessibleWidget::text(t);
        if (const auto* label = qobject_cast<const QLabel*>(widget()))
            return label->text();
        return {};
    }
};

bool IsHintWindow(const QWidget* w)
{
    return w->isWindow() && w->windowType() == Qt::ToolTip;
}

void RegisterQtWidgets()
{
    Creators().insert(QStringLiteral("QLabel"), [](QWidget* w) -> QAccessibleInterface* {
        return IsHintWindow(w) ? new TFcHintWindowAccessible(w) : nullptr;
    });
    // A message box hands its button row's focus to its default button.
    Creators().insert(QStringLiteral("QDialogButtonBox"),
                      [](QWidget* w) { return new TFcFocusProxiedAccessible(w, QAccessible::Grouping); });
    // A scroll area the keys stop on is a view of what it holds: a picture
    // (the customer's photo) or pages to read (a report's preview), never a
    // bare area to a reader.
    Creators().insert(QStringLiteral("QScrollArea"), [](QWidget* w) -> QAccessibleInterface* {
        if (w->focusPolicy() == Qt::NoFocus)
            return nullptr;
        const auto* area = static_cast<QScrollArea*>(w);
        const bool picture = qobject_cast<const QLabel*>(area->widget()) != nullptr;
        return new QAccessibleWidget(w, picture ? QAccessible::Graphic : QAccessible::Document);
    });
    Creators().insert(QStringLiteral("QComboBox"), [](QWidget* w) { return new TFcComboAccessible(w); });
    Creators().insert(QStringLiteral("QLineEdit"), [](QWidget* w) { return new TFcLineEditAccessible(w); });
    Creators().insert(QStringLiteral("QSpinBox"), [](QWidget* w) { return new TFcSpinBoxAccessible(w); });
    Creators().insert(QStringLiteral("QDateTimeEdit"),
                      [](QWidget* w) { return new TFcDateTimeEditAccessible(w); });
    Creators().insert(QStringLiteral("QTableView"),
                      [](QWidget* w) { return new TFcItemViewAccessible(w, QAccessible::Table); });
    Creators().insert(QStringLiteral("QListView"),
                      [](QWidget* w) { return new TFcItemViewAccessible(w, QAccessible::List); });
    Creators().insert(QStringLiteral("QTreeView"),
                      [](QWidget* w) { return new TFcItemViewAccessible(w, QAccessible::Tree); });
}

}  // namespace

namespace {

// The widget an event is about: its object's, or the nearest widget above a
// part (a cell, a bar, a day).
QWidget* WidgetOf(QAccessibleEvent* event)
{
    if (QObject* object = event->object(); object && object->isWidgetType())
        return static_cast<QWidget*>(object);
    for (QAccessibleInterface* at = event->accessibleInterface(); at; at = at->parent())
        if (QObject* object = at->object(); object && object->isWidgetType())
            return static_cast<QWidget*>(object);
    return nullptr;
}

// from hands its focus on to to (a spin box to its line), directly or in steps.
bool HandsFocusTo(const QWidget* from, const QWidget* to)
{
    for (const QWidget* at = from->focusProxy(); at; at = at->focusProxy())
        if (at == to)
            return true;
    return false;
}

// Only what has the keyboard says it has the focus. Qt's item views say each
// new current cell is focused whether the view has the focus or not: a grid
// following its record while the keys are in another grid, or a tree on a
// page not shown being filled again, was spoken as where the user is.
bool ClaimsFocusItHasNot(QAccessibleEvent* event)
{
    if (event->type() != QAccessible::Focus)
        return false;
    QWidget* widget = WidgetOf(event);
    if (!widget)
        return false;
    if (!widget->isVisible())
        return true;
    QWidget* focus = QApplication::focusWidget();
    if (!focus || focus->window() != widget->window())
        return false;
    return focus != widget && !widget->isAncestorOf(focus) && !HandsFocusTo(widget, focus)
        && !HandsFocusTo(focus, widget);
}

// A table view numbers the cells of its events as if both its headers were
// shown (a row and a column more, hidden or not); its children here have
// only the headers it shows. An event naming a cell by Qt's number is given
// the cell's number here, or a grid without row headers was heard on the
// wrong cell, or on the grid alone.
void RenumberTableChild(QAccessibleEvent* event)
{
    // A tree numbers the nodes of its focus and selection events as if its
    // header row were shown: a tree without one was heard a node too low.
    if (auto* tree = qobject_cast<QTreeView*>(event->object())) {
        const QAccessible::Event type = event->type();
        if (event->child() < 0 || !tree->model() || !tree->header()->isHidden()
            || (type != QAccessible::Focus && type != QAccessible::Selection
                && type != QAccessible::SelectionAdd && type != QAccessible::SelectionRemove))
            return;
        const int columns = tree->model()->columnCount(tree->rootIndex());
        if (event->child() >= columns)
            event->setChild(event->child() - columns);
        return;
    }
    auto* table = qobject_cast<QTableView*>(event->object());
    if (!table || event->child() < 0 || !table->model()
        || event->type() == QAccessible::TableModelChanged)
        return;
    const int columns = table->model()->columnCount(table->rootIndex());
    const int headerRows = table->horizontalHeader()->isHidden() ? 0 : 1;
    const int headerColumns = table->verticalHeader()->isHidden() ? 0 : 1;
    if (headerRows == 1 && headerColumns == 1)
        return;
    const int row = event->child() / (columns + 1) - 1, column = event->child() % (columns + 1) - 1;
    if (row < -headerRows || column < -headerColumns)
        return;
    event->setChild((row + headerRows) * (columns + headerColumns) + column + headerColumns);
}

void PassOn(QAccessibleEvent* event);

// The field a reader was last told has the focus.
QPointer<QWidget>& FocusSaid()
{
    static QPointer<QWidget> said;
    return said;
}

// The object (the field, or the part of it: a cell, a bar) a reader was
// last told has the focus.
QAccessible::Id& FocusSaidId()
{
    static QAccessible::Id said = 0;
    return said;
}

// A field's caret and selection are heard while the reader is in it. A line
// takes the selection away as it loses the keys and selects its text as it
// gets them, before the focus is told: a reader heard "Text unselected" of
// the field left and the new field's text twice.
bool TextChangeOfFieldNotHeard(QAccessibleEvent* event)
{
    if (event->type() != QAccessible::TextCaretMoved && event->type() != QAccessible::TextSelectionChanged)
        return false;
    QWidget* widget = WidgetOf(event);
    QWidget* focus = QApplication::focusWidget();
    if (!widget || !focus || focus != FocusSaid())
        return widget != nullptr;
    if (widget == focus)
        return false;
    // A spin box's line tells the selection of the box that has the keys.
    return !HandsFocusTo(widget, focus) || event->type() != QAccessible::TextSelectionChanged;
}

// The keys pressed so far in the program's windows, as a count: what one
// key set off is told by the same count.
int& KeysPressed()
{
    static int keys = 0;
    return keys;
}

// A spin box tells its caret moving, and its line the selection of the
// section the caret moved to (Tab from a date's month to its day): the
// section was heard twice. The box's caret is told once the key is taken,
// and only when its line told no selection for the same key, before the
// caret or after it: a digit typed over a selected date (its line told the
// selection gone) was heard as "Text unselected." besides.
int& SpinLineToldSelectionAt()
{
    static int key = -1;
    return key;
}

bool HoldSpinBoxCaret(QAccessibleEvent* event)
{
    WatchItemViewKeys();  // the keys counted from here on
    if (event->type() == QAccessible::TextSelectionChanged) {
        QWidget* widget = WidgetOf(event);
        if (widget && qobject_cast<QAbstractSpinBox*>(widget->focusProxy()))
            SpinLineToldSelectionAt() = KeysPressed();
        return false;
    }
    auto* box = qobject_cast<QAbstractSpinBox*>(WidgetOf(event));
    if (event->type() != QAccessible::TextCaretMoved || !box)
        return false;
    static bool held = false;
    if (!held) {
        held = true;
        QTimer::singleShot(0, box, [box, key = KeysPressed()] {
            held = false;
            const QLineEdit* line = box->findChild<QLineEdit*>();
            if (SpinLineToldSelectionAt() == key || !line || box != QApplication::focusWidget())
                return;
            // Told of the line, where its selection is told: a reader keeps
            // what it knows of a selection for each object, and set the box's
            // (left as it was when the keys came) against the line's now.
            QAccessibleTextCursorEvent moved(const_cast<QLineEdit*>(line), line->cursorPosition());
            PassOn(&moved);
        });
    }
    return true;
}

// The spin box that Up, Down, Page Up or Page Down is stepping, until the
// key is taken.
QPointer<QWidget>& SpinBoxStepping()
{
    static QPointer<QWidget> box;
    return box;
}

// A step changes a spin box's value and selects the section it stepped: a
// reader said the selection first, what had been selected unselected and
// the section selected ("2027 unselected 11 selected", "07 ausgewählt"), and
// only then the value. The step changed the value, which the box tells; the
// selection of its line is left untold.
bool SelectionOfAStep(QAccessibleEvent* event)
{
    if (event->type() != QAccessible::TextSelectionChanged || !SpinBoxStepping())
        return false;
    QWidget* widget = WidgetOf(event);
    return widget && (widget == SpinBoxStepping() || HandsFocusTo(widget, SpinBoxStepping()));
}

std::vector<QPointer<QWidget>>& FieldsShownAnew()
{
    static std::vector<QPointer<QWidget>> fields;
    return fields;
}

bool TextChangeOfFieldShownAnew(QAccessibleEvent* event)
{
    switch (event->type()) {
    case QAccessible::TextInserted:
    case QAccessible::TextRemoved:
    case QAccessible::TextUpdated:
    case QAccessible::TextCaretMoved:
    case QAccessible::TextSelectionChanged:
    case QAccessible::ValueChanged: break;
    default: return false;
    }
    QWidget* widget = WidgetOf(event);
    const auto& fields = FieldsShownAnew();
    return widget && std::find(fields.begin(), fields.end(), widget) != fields.end();
}

// A window made active says so to a reader, which reads it whole; Qt tells
// it a second time as a change of the window's state, and the title and
// what the window says was heard again.
bool WindowActiveStateRepeated(QAccessibleEvent* event)
{
    if (event->type() != QAccessible::StateChanged)
        return false;
    QAccessible::State active;
    active.active = true;
    const auto* change = static_cast<QAccessibleStateChangeEvent*>(event);
    QWidget* widget = WidgetOf(event);
    return widget && widget->isWindow() && change->changedStates() == active;
}

// A control whose focus is one of its parts (the selected tab of a page
// control, the current cell of a grid, the current folder of a tree) is
// told focused as that part: Qt tells the control as a whole when the keys
// come to it (Tab, a closed message), and a reader heard the tab list
// without its tab, a grid or a tree without where in it the keys are.
void FocusThePartWithTheKeys(QAccessibleEvent* event)
{
    if (event->type() != QAccessible::Focus || event->child() >= 0 || !event->object())
        return;
    QAccessibleInterface* face = event->accessibleInterface();
    if (!face || face->state().focused)
        return;
    if (auto* view = dynamic_cast<TFcItemViewAccessible*>(face)) {
        const QModelIndex current = view->View()->currentIndex();
        const int row = view->RowOf(current);
        QAccessibleInterface* cell =
            row >= 0 ? view->cellAt(row, view->List() ? 0 : current.column()) : nullptr;
        if (const int child = cell ? view->indexOfChild(cell) : -1; child >= 0)
            event->setChild(child);
        return;
    }
    if (face->tableInterface())
        return;
    const int count = face->childCount();
    for (int i = 0; i < count && i < 64; ++i) {
        QAccessibleInterface* part = face->child(i);
        if (part && !part->object() && part->state().focused) {
            event->setChild(i);
            return;
        }
    }
}

void PassOn(QAccessibleEvent* event);

// A page turned to with the keys: the focus in it is told once the page
// change is over, held back until then (see FocusIntoPage).
struct PageBeingTold {
    QPointer<QWidget> page;
    quint64 turn = 0;
    // The last focus held back, told once the reader has heard the page.
    QPointer<QObject> heldObject;
    QAccessible::Id heldPart = 0;
    int heldChild = -1;
};

PageBeingTold& PageTold()
{
    static PageBeingTold told;
    return told;
}

// A focus in the page being turned to, or on what holds it (the tab strip
// the keys pass while the pages change), before the page change is over.
bool FocusHeldForPage(QAccessibleEvent* event)
{
    QWidget* page = PageTold().page;
    if (event->type() != QAccessible::Focus || !page)
        return false;
    QWidget* widget = WidgetOf(event);
    if (!widget || widget == page || !(page->isAncestorOf(widget) || widget->isAncestorOf(page)))
        return false;
    PageBeingTold& told = PageTold();
    told.heldObject = event->object();
    told.heldPart = event->object() ? 0 : QAccessible::uniqueId(event->accessibleInterface());
    told.heldChild = event->child();
    return true;
}

// The focus a reader is told once the page change is over: the one held
// back when it is still where the keys are (a grid's cell, a chart's bar),
// or else the control with the keys, at the part of it they are on.
void TellFocusAfterPage(QWidget* focus)
{
    PageBeingTold& told = PageTold();
    const QPointer<QObject> heldObject = told.heldObject;
    QAccessibleInterface* heldPart = told.heldPart ? QAccessible::accessibleInterface(told.heldPart) : nullptr;
    const int heldChild = told.heldChild;
    told.heldObject = nullptr;
    told.heldPart = 0;
    told.heldChild = -1;
    const auto again = [focus](QAccessibleEvent& event) {
        const QAccessibleInterface* face = event.accessibleInterface();
        QWidget* widget = face && face->isValid() ? WidgetOf(&event) : nullptr;
        if (!widget || !(widget == focus || HandsFocusTo(widget, focus) || HandsFocusTo(focus, widget)))
            return false;
        QAccessible::updateAccessibility(&event);
        return true;
    };
    if (heldObject) {
        QAccessibleEvent event(heldObject.data(), QAccessible::Focus);
        event.setChild(heldChild);
        if (again(event))
            return;
    } else if (heldPart) {
        QAccessibleEvent event(heldPart, QAccessible::Focus);
        if (again(event))
            return;
    }
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(focus);
    QAccessibleInterface* part = face ? face->focusChild() : nullptr;
    if (part && part != face && !part->object()) {
        QAccessibleEvent arrived(part, QAccessible::Focus);
        QAccessible::updateAccessibility(&arrived);
        return;
    }
    QAccessibleEvent arrived(focus, QAccessible::Focus);
    QAccessible::updateAccessibility(&arrived);
}

QAccessible::UpdateHandler& PassedOn()
{
    static QAccessible::UpdateHandler handler = nullptr;
    return handler;
}

void UpdateAccessibility(QAccessibleEvent* event)
{
    if (!QAccessible::isActive()) {
        PassOn(event);
        return;
    }
    // Held back in Qt's numbering of a table's cells: told again through here.
    if (FocusHeldForPage(event))
        return;
    RenumberTableChild(event);
    if (ClaimsFocusItHasNot(event) || TextChangeOfFieldShownAnew(event)
        || TextChangeOfFieldNotHeard(event) || SelectionOfAStep(event) || HoldSpinBoxCaret(event)
        || WindowActiveStateRepeated(event))
        return;
    FocusThePartWithTheKeys(event);
    if (event->type() == QAccessible::Focus) {
        FocusSaid() = WidgetOf(event);
        QAccessibleInterface* face = event->accessibleInterface();
        FocusSaidId() = face ? QAccessible::uniqueId(face) : 0;
    }
    PassOn(event);
}

// When the program last told a reader anything.
QElapsedTimer& LastTold()
{
    static QElapsedTimer told;
    return told;
}

void PassOn(QAccessibleEvent* event)
{
    LastTold().start();
    if (QAccessible::UpdateHandler next = PassedOn()) {
        next(event);
        return;
    }
    // Qt's own delivery to the desktop is what runs without a handler.
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(&UpdateAccessibility);
}

// A key in a view that leaves the keys on the cell they were on (Down at
// the last row, Up at the first, Left or Right at a row's end), or Space on
// the item already chosen, changes nothing a reader is told of, and the
// user heard nothing: at the end of a list the key seemed lost. The cell is
// told again once the key is taken: as the focus coming to it after a key
// that moves about, as chosen after Space. A spin box stepped by a key is
// marked as stepping until the key is taken (SelectionOfAStep).
class TItemViewKeyWatch : public QObject {
public:
    TItemViewKeyWatch() : QObject(QCoreApplication::instance())
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && watched == QApplication::focusWidget()) {
            ++KeysPressed();
            if (auto* view = qobject_cast<QAbstractItemView*>(watched))
                Watch(view, static_cast<QKeyEvent*>(event));
            else if (auto* box = qobject_cast<QAbstractSpinBox*>(watched))
                WatchStep(box, static_cast<QKeyEvent*>(event));
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static bool MovesAbout(int key)
    {
        switch (key) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
        // A tree's Left and Right fold and unfold the node the keys stay on:
        // Qt's bridge to the desktop tells a reader no change of folding,
        // and the user heard nothing. Told as the keys coming to the node,
        // it is heard with its new state, as is a node the key cannot fold
        // or unfold.
        case Qt::Key_Left:
        case Qt::Key_Right: return true;
        default: return false;
        }
    }
    static bool Chosen(const QAbstractItemView* view, const QModelIndex& index)
    {
        return index.isValid() && view->selectionModel() && view->selectionModel()->isSelected(index);
    }
    void WatchStep(QAbstractSpinBox* box, const QKeyEvent* key)
    {
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown: break;
        default: return;
        }
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return;
        SpinBoxStepping() = box;
        QMetaObject::invokeMethod(
            this, [box = QPointer<QAbstractSpinBox>(box)] {
                if (SpinBoxStepping() == box)
                    SpinBoxStepping() = nullptr;
            },
            Qt::QueuedConnection);
    }
    void Watch(QAbstractItemView* view, const QKeyEvent* key)
    {
        if (!QAccessible::isActive() || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return;
        const QPersistentModelIndex before = view->currentIndex();
        const bool moves = MovesAbout(key->key());
        // Space that ticks an item is heard as the tick.
        const bool choosesAgain =
            key->key() == Qt::Key_Space && Chosen(view, before) && !before.data(Qt::CheckStateRole).isValid();
        if (!before.isValid() || (!moves && !choosesAgain))
            return;
        QMetaObject::invokeMethod(
            this,
            [at = QPointer<QAbstractItemView>(view), before, moves] {
                if (!at || !QAccessible::isActive() || QApplication::focusWidget() != at
                    || at->currentIndex() != before || (!moves && !Chosen(at, before)))
                    return;
                auto* face = dynamic_cast<TFcItemViewAccessible*>(QAccessible::queryAccessibleInterface(at));
                const int child = face ? face->RenewCurrentCell(!moves) : -1;
                if (child < 0)
                    return;
                // Numbered as the cells here are, not as Qt numbers them.
                QAccessibleEvent told(at.data(), moves ? QAccessible::Focus : QAccessible::SelectionAdd);
                told.setChild(child);
                PassOn(&told);
            },
            Qt::QueuedConnection);
    }
};

void WatchItemViewKeys()
{
    static TItemViewKeyWatch* watch = new TItemViewKeyWatch;
    (void)watch;
}

}  // namespace

void EnsureAccessibleFactory()
{
    static const bool installed = [] {
        QAccessible::installFactory(&Factory);
        PassedOn() = QAccessible::installUpdateHandler(&UpdateAccessibility);
        Creators().insert(QString::fromLatin1(TFcControl::staticMetaObject.className()),
                          [](QWidget* w) { return new TFcControlAccessible(w); });
        // A window made from a plain widget (the e-mail window, the import
        // windows) is a dialog of the window it belongs to, or a window of
        // its own, never a plain area; Qt's classes of window answer first.
        Creators().insert(QStringLiteral("QWidget"), [](QWidget* w) -> QAccessibleInterface* {
            if (!w->isWindow())
                return FocusProxied(w) ? new TFcFocusProxiedAccessible(w) : nullptr;
            if (IsHintWindow(w))
                return new TFcHintWindowAccessible(w);
            return new QAccessibleWidget(w, w->parentWidget() ? QAccessible::Dialog : QAccessible::Window);
        });
        RegisterQtWidgets();
        return true;
    }();
    (void)installed;
}

TFcControlAccessible::TFcControlAccessible(QWidget* widget, QAccessible::Role role)
    : TFcFocusable(widget, role)
{}

QAccessible::State TFcControlAccessible::state() const
{
    // A control that hands its focus to a part of it is not focused itself.
    QAccessible::State s = QAccessibleWidget::state();
    if (FocusProxied(widget()))
        s.focused = false;
    return s;
}

QString TFcControlAccessible::text(QAccessible::Text t) const
{
    const auto* control = qobject_cast<const TFcControl*>(widget());
    switch (t) {
    case QAccessible::Name:
        if (!widget()->accessibleName().isEmpty() || !control)
            return QAccessibleWidget::text(t).simplified();
        return SpokenName(control->Caption());
    case QAccessible::Description:
        if (!widget()->accessibleDescription().isEmpty() || !control)
            return QAccessibleWidget::text(t);
        return control->Hint();
    default: return QAccessibleWidget::text(t);
    }
}

// --- TFcShownText ------------------------------------------------------------------

TFcShownText::TFcShownText(std::function<QString()> shown, std::function<QLineEdit*()> line)
    : shown_(std::move(shown)),
      line_(std::move(line))
{}

QString TFcShownText::Shown() const
{
    // A password is not read out, as on screen.
    if (QLineEdit* line = Line())
        return line->echoMode() == QLineEdit::Normal ? line->text() : QString();
    return shown_ ? shown_() : QString();
}

bool TFcShownText::Editable() const
{
    QLineEdit* line = Line();
    return line && TakesTyping(line) && line->isEnabled();
}

void* TFcShownText::Cast(QAccessible::InterfaceType t)
{
    if (t == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    if (QLineEdit* line = Line(); t == QAccessible::EditableTextInterface && line && TakesTyping(line))
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return nullptr;
}

void TFcShownText::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = 0;
    QLineEdit* line = Line();
    if (selectionIndex != 0 || !line || !line->hasSelectedText())
        return;
    *startOffset = line->selectionStart();
    *endOffset = line->selectionEnd();
}

int TFcShownText::selectionCount() const
{
    QLineEdit* line = Line();
    return line && line->hasSelectedText() ? 1 : 0;
}

void TFcShownText::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void TFcShownText::removeSelection(int selectionIndex)
{
    if (QLineEdit* line = Line(); line && selectionIndex == 0)
        line->deselect();
}

void TFcShownText::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (QLineEdit* line = Line(); line && selectionIndex == 0)
        line->setSelection(startOffset, endOffset - startOffset);
}

int TFcShownText::cursorPosition() const
{
    QLineEdit* line = Line();
    return line ? line->cursorPosition() : 0;
}

void TFcShownText::setCursorPosition(int position)
{
    if (QLineEdit* line = Line())
        line->setCursorPosition(position);
}

QString TFcShownText::text(int startOffset, int endOffset) const
{
    const QString shown = Shown();
    if (endOffset < 0 || endOffset > shown.size())
        endOffset = static_cast<int>(shown.size());
    if (startOffset < 0 || startOffset >= endOffset)
        return {};
    return shown.mid(startOffset, endOffset - startOffset);
}

int TFcShownText::characterCount() const
{
    return static_cast<int>(Shown().size());
}

QRect TFcShownText::characterRect(int offset) const
{
    QLineEdit* line = Line();
    if (!line || offset < 0 || offset >= characterCount())
        return {};
    // Measured from the caret, where the line draws it.
    const QString shown = Shown();
    const QFontMetrics metrics(line->font());
    const QRect caret = line->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const int shift = metrics.horizontalAdvance(shown.left(line->cursorPosition()));
    const int left = caret.center().x() - shift + metrics.horizontalAdvance(shown.left(offset));
    const QRect r(left, caret.top(), metrics.horizontalAdvance(shown.at(offset)), caret.height());
    return QRect(line->mapToGlobal(r.topLeft()), r.size());
}

int TFcShownText::offsetAtPoint(const QPoint& point) const
{
    QLineEdit* line = Line();
    return line ? line->cursorPositionAt(line->mapFromGlobal(point)) : -1;
}

// The text has one look from end to end: a reader asks for the run around
// an offset and reads a line as far as the runs reach.
QString TFcShownText::attributes(int offset, int* startOffset, int* endOffset) const
{
    const int count = characterCount();
    if (offset < 0 || offset > count) {
        *startOffset = *endOffset = -1;
        return {};
    }
    *startOffset = 0;
    *endOffset = count;
    return {};
}

void TFcShownText::deleteText(int startOffset, int endOffset)
{
    replaceText(startOffset, endOffset, {});
}

void TFcShownText::insertText(int offset, const QString& text)
{
    replaceText(offset, offset, text);
}

// As typed: the line's validator and its signals see the change.
void TFcShownText::replaceText(int startOffset, int endOffset, const QString& text)
{
    if (!Editable() || !OpenForTyping(Line()))
        return;
    QLineEdit* line = Line();
    line->setSelection(startOffset, endOffset - startOffset);
    line->insert(text);
}

QString SpokenName(const QString& caption)
{
    return StripAccelerator(caption).simplified();
}

bool NeedsName(QWidget* field)
{
    if (!field)
        return false;
    const QString given = field->property(kNamedByOwner).toString();
    if (!given.isEmpty() && given == field->accessibleName())
        return true;
    if (!field->accessibleName().isEmpty())
        return false;
    // A check box or button says its own caption, a field its buddy label.
    const QAccessibleInterface* own = QAccessible::queryAccessibleInterface(field);
    return !own || own->text(QAccessible::Name).trimmed().isEmpty();
}

void NameField(QWidget* field, const QString& caption)
{
    if (!field)
        return;
    // The part that takes the focus for the field (a calendar's day grid) is
    // what a reader announces.
    if (QWidget* proxy = field->focusProxy(); proxy && proxy != field)
        NameField(proxy, caption);
    if (!NeedsName(field))
        return;
    const QString name = SpokenName(caption);
    if (name.isEmpty())
        return;
    field->setAccessibleName(name);
    field->setProperty(kNamedByOwner, name);
}

namespace {

bool& Answering()
{
    static bool answering = false;
    return answering;
}

// Where the keyboard was when the input came: an answer that moved it is
// heard through the focus.
QPointer<QWidget>& FocusAtInput()
{
    static QPointer<QWidget> focus;
    return focus;
}

// Where the keyboard was when the last key went down.
QPointer<QWidget>& KeyPressedIn()
{
    static QPointer<QWidget> pressed;
    return pressed;
}

// The grid whose cell editor had the keyboard at the input: Return or
// Escape there hands the keys back to the same cell, which a reader does
// not hear again, so what the answer shows is still to be heard.
QPointer<QWidget>& GridOfEditorAtInput()
{
    static QPointer<QWidget> grid;
    return grid;
}

QWidget* GridOfCellEditor(QWidget* focus)
{
    for (QWidget* w = focus ? focus->parentWidget() : nullptr; w && !w->isWindow(); w = w->parentWidget())
        if (auto* view = qobject_cast<QAbstractItemView*>(w))
            return focus->parentWidget() == view->viewport() ? view : nullptr;
    return nullptr;
}

// A question or a message closed: what the program does next answers the
// user's choice in it, wherever the keyboard goes back to.
bool& ModalAnswered()
{
    static bool answered = false;
    return answered;
}

void Answer()
{
    Answering() = true;
    ModalAnswered() = false;
    FocusAtInput() = QApplication::focusWidget();
    GridOfEditorAtInput() = GridOfCellEditor(QApplication::focusWidget());
}

bool MovesAbout(int key)
{
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: return true;
    default: return false;
    }
}

// A modal window that asks or tells the user something (a question, a
// message): what the program does once it closes answers the choice made in
// it. Any other modal window (an editor) hands the keys back as it closes,
// and a reader hears them come back: what the window it returns to shows
// again of itself (the chart's bar on its status bar) was heard twice.
bool AsksTheUser(QObject* watched)
{
    auto* box = qobject_cast<QMessageBox*>(watched);
    return box && box->isWindow() && box->isModal();
}

// Sees the user's input before it is delivered; the program is answering it
// until its event loop waits again.
class TUserInputWatch : public QObject {
public:
    TUserInputWatch() : QObject(QCoreApplication::instance())
    {
        QCoreApplication::instance()->installEventFilter(this);
        // The desktop's event loop says it is about to wait at every turn,
        // work still posted or not: what the input set off through a queued
        // call (a grid cell's Return commits its text so) is still its
        // answer. The answer ends once what was posted by then has run.
        if (QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance())
            connect(loop, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
                if ((Answering() || ModalAnswered()) && !endPosted_) {
                    endPosted_ = true;
                    QCoreApplication::postEvent(this, new QEvent(AnswerEnds()), Qt::LowEventPriority);
                }
            });
    }
    bool event(QEvent* event) override
    {
        if (event->type() != AnswerEnds())
            return QObject::event(event);
        endPosted_ = false;
        Answering() = false;
        ModalAnswered() = false;
        return true;
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            if (!MovesAbout(static_cast<QKeyEvent*>(event)->key())) {
                Answer();
                KeyPressedIn() = QApplication::focusWidget();
            }
            break;
        case QEvent::KeyRelease:
            // The release ends what the press began (a button is pressed as
            // Space comes up) where the press went; after a press that
            // closed a window it comes to the window the keys went back to,
            // which the user gave no input.
            if (!MovesAbout(static_cast<QKeyEvent*>(event)->key())
                && KeyPressedIn() == QApplication::focusWidget())
                Answer();
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease: Answer(); break;
        case QEvent::Hide:
            if (AsksTheUser(watched)) {
                Answer();
                ModalAnswered() = true;
            }
            break;
        default: break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static QEvent::Type AnswerEnds()
    {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }

    bool endPosted_ = false;
};

}  // namespace

namespace {
int& RefusalsBeingSaid()
{
    static int depth = 0;
    return depth;
}
}  // namespace

RefusalBeingSaid::RefusalBeingSaid()
{
    ++RefusalsBeingSaid();
}

RefusalBeingSaid::~RefusalBeingSaid()
{
    --RefusalsBeingSaid();
}

bool AnsweringUser()
{
    if (!QCoreApplication::instance())
        return false;
    if (RefusalsBeingSaid() > 0)
        return true;
    static TUserInputWatch* watch = new TUserInputWatch;
    (void)watch;
    QWidget* focus = QApplication::focusWidget();
    return Answering()
           && (ModalAnswered() || FocusAtInput() == focus
               || (GridOfEditorAtInput() && GridOfEditorAtInput() == focus));
}

bool AnsweringAClosedQuestion()
{
    return AnsweringUser() && ModalAnswered();
}

void RunAfterAnswer(QObject* target, std::function<void()> action)
{
    QMetaObject::invokeMethod(
        target,
        [action = std::move(action)] {
            Answer();
            action();
        },
        Qt::QueuedConnection);
}

FieldShownAnew::FieldShownAnew(QWidget* field)
{
    // What the program shows on its own (a poll taking in another desk's
    // change) is no answer to the user: a reader hears its edits as before.
    if (!AnsweringUser())
        return;
    field_ = field;
    FieldsShownAnew().push_back(field_);
}

FieldShownAnew::~FieldShownAnew()
{
    if (!field_)
        return;
    auto& fields = FieldsShownAnew();
    if (const auto it = std::find(fields.rbegin(), fields.rend(), field_); it != fields.rend())
        fields.erase(std::next(it).base());
    fields.erase(std::remove(fields.begin(), fields.end(), nullptr), fields.end());
    if (!field_ || std::find(fields.begin(), fields.end(), field_) != fields.end() || !QAccessible::isActive()
        || QApplication::focusWidget() != field_)
        return;
    // A reader takes a focus it has heard of as no news: the field is told
    // as an object made anew, which the reader hears as the keys coming to
    // it.
    if (QAccessibleInterface* old = QAccessible::queryAccessibleInterface(field_))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(old));
    QAccessibleEvent focus(field_.data(), QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
}

void RunOnceReaderCaughtUp(QObject* target, std::function<void()> action)
{
    constexpr int kQuietMs = 300, kLongestWaitMs = 3000, kLookMs = 50;
    if (!QAccessible::isActive()) {
        QTimer::singleShot(0, target, std::move(action));
        return;
    }
    auto* look = new QTimer(target);
    QElapsedTimer waited;
    waited.start();
    QObject::connect(look, &QTimer::timeout, look, [look, waited, action = std::move(action)] {
        if (LastTold().isValid() && LastTold().elapsed() < kQuietMs && waited.elapsed() < kLongestWaitMs)
            return;
        look->deleteLater();
        look->stop();
        action();
    });
    look->start(kLookMs);
}

void FocusIntoPage(QWidget* page, QWidget* fallback, const std::function<void()>& turn)
{
    if (!QAccessible::isActive()) {
        turn();
        return;
    }
    PageBeingTold& told = PageTold();
    const quint64 thisTurn = ++told.turn;
    told.heldObject = nullptr;
    told.heldPart = 0;
    told.page = page;
    turn();
    // Decided once the page change is over: the page left may empty what it
    // showed as its last step (the chart as its page is left).
    QTimer::singleShot(0, page, [thisTurn, fallback = QPointer<QWidget>(fallback)] {
        PageBeingTold& told = PageTold();
        if (told.turn != thisTurn)
            return;
        const QPointer<QWidget> page = told.page;
        told.page = nullptr;
        QWidget* focus = QApplication::focusWidget();
        if (!focus || !page)
            return;
        QAccessibleInterface* last = FocusSaidId() ? QAccessible::accessibleInterface(FocusSaidId()) : nullptr;
        if ((!last || !last->isValid()) && fallback && page->isAncestorOf(focus)) {
            fallback->setFocus(Qt::OtherFocusReason);
            return;
        }
        if (focus != FocusSaid())
            TellFocusAfterPage(focus);
    });
}

void RunIfEnabledAfterAnswer(QWidget* control, std::function<void()> action)
{
    RunAfterAnswer(control, [control, action = std::move(action)] {
        if (control->isEnabled())
            action();
    });
}

namespace {

// What SetTypingOpener gave a field, as a child of it.
class TFcTypingOpener : public QObject {
public:
    TFcTypingOpener(QWidget* field, std::function<bool()> canType, std::function<bool()> open)
        : QObject(field), canType_(std::move(canType)), open_(std::move(open))
    {
        setObjectName(QStringLiteral("twTypingOpener"));
    }
    bool CanType() const { return canType_ && canType_(); }
    bool Open() const { return open_ && open_(); }

private:
    std::function<bool()> canType_;
    std::function<bool()> open_;
};

TFcTypingOpener* OpenerOf(const QWidget* field)
{
    return field ? field->findChild<TFcTypingOpener*>(QStringLiteral("twTypingOpener"), Qt::FindDirectChildrenOnly)
                 : nullptr;
}

bool ReadOnlyOnScreen(const QWidget* field)
{
    return field->property("readOnly").toBool();
}

}  // namespace

void SetTypingOpener(QWidget* field, std::function<bool()> canType, std::function<bool()> open)
{
    delete OpenerOf(field);
    new TFcTypingOpener(field, std::move(canType), std::move(open));
}

bool TakesTyping(const QWidget* field)
{
    if (!field)
        return false;
    if (!ReadOnlyOnScreen(field))
        return true;
    const TFcTypingOpener* opener = OpenerOf(field);
    return opener && opener->CanType();
}

bool OpenForTyping(QWidget* field)
{
    if (!field)
        return false;
    if (!ReadOnlyOnScreen(field))
        return true;
    const TFcTypingOpener* opener = OpenerOf(field);
    return opener && opener->CanType() && opener->Open() && !ReadOnlyOnScreen(field);
}

void RegisterAccessible(const QMetaObject* type, TFcAccessibleCreator creator)
{
    EnsureAccessibleFactory();
    Creators().insert(QString::fromLatin1(type->className()), std::move(creator));
}

}  // namespace tw::controls
