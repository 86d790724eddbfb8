#pragma once
// A grid's cells painted as the style paints them, with each cell's text laid
// out once. The style lays a cell's text out three times on every paint (its
// size, its eliding, its drawing), and a grid repainted after an add or a
// scroll spends most of its time shaping the same texts again. This delegate
// keeps the laid-out line of a plain one-line text that fits its cell, keyed
// by what decides its glyphs and place, and draws it as the style would: the
// panel behind it (selection, alternate row), then the text in the style's
// pen, vertically centred as the style centres it.
//
// Every other cell goes to the style as before: a text that must be elided
// or wrapped, more than one line, a check box or icon, the cell with the
// focus (the style draws its frame over the text) and the cell being edited.
// The kept lines are few (a screenful of cells at most) and are let go when
// the grid is hidden.
//
// A cell's text editor keeps the one-line rule (fconeline.h) with the length
// the cell gives under kCellMaxLengthRole (fcdbgridmodel.h): a grid cell took
// pasted lines and was cut where its field ended.
//
// An edit under way is the user's until they end it: nothing that comes
// between two keys restarts it or puts the record's text back over it (a
// window of the program shown for a moment, to which the desktop gives the
// keyboard; the cell painted again after a poll's take-in). The editor stays
// open with what was typed, and takes the keys again with its window.
//
// A typed cell its page refused to write goes on showing the typed text as
// a data-aware field does (fcdbedit.h): ShowRefused opens the cell's editor
// again over it with that text, the focus in it, marked "Not saved" with the
// reason; keys typed while the refusal was said are dropped. The cell keeps
// the text typed and marked (TFcDBGridModel::KeepRefused: a red band inside
// it, the words in its tip and for a reader) once its editor has closed,
// until it is taken to be written again; Escape, in its editor or on the
// cell, shows the saved text.
//
//   grid->setItemDelegate(new TFcGridTextDelegate(grid));

#include <QFont>
#include <QHash>
#include <QPersistentModelIndex>
#include <QString>
#include <QStyledItemDelegate>

#include <memory>

class QAbstractItemView;
class QTextLayout;

namespace tw::controls {

class TFcGridTextDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // At most this many texts are kept; more lets them all go.
    static constexpr int kKeptTexts = 512;

    explicit TFcGridTextDelegate(QWidget* grid);
    ~TFcGridTextDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    // A stored text longer than the cell's length (a name an import kept
    // whole) is shown whole: the line edit cut it to its length without a
    // word, and Return stored the cut. Its page's rule says what it takes.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;

    int KeptTexts() const { return static_cast<int>(lines_.size()); }

    // The cell's text refused by why: shown in its editor, marked unsaved.
    static void ShowRefused(QAbstractItemView* grid, const QModelIndex& cell, const QString& text,
                            const QString& why);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Key {
        QString Text;
        QFont Font;
        int Width = 0;
        int Alignment = 0;
        int Direction = 0;
        bool operator==(const Key& other) const = default;
    };
    friend size_t qHash(const Key& key, size_t seed) noexcept
    {
        return qHashMulti(seed, key.Text, key.Font, key.Width, key.Alignment, key.Direction);
    }
    struct Line {
        std::shared_ptr<const QTextLayout> Layout;  // null: the style paints the cell
        int Height = 0;
    };

    const Line& LineFor(const QStyleOptionViewItem& option, int width) const;

    mutable QHash<Key, Line> lines_;
    // The cell each open editor edits.
    mutable QHash<const QObject*, QPersistentModelIndex> editing_;
};

}  // namespace tw::controls
