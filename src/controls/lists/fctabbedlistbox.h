#pragma once
// TFcTabbedListBox: a framed list box whose items are rows of cells split by
// tab characters and aligned on TabStops (average character widths from the
// box's left edge; a negative stop is right-aligned; no stops: every eight
// characters). Cells are read and written by row and column, and the stops
// can follow a header's section widths:
//
//   list->TabStops().Add(12);
//   list->TabStops().Add(-30);          // right-aligned at 30
//   list->Add(QStringLiteral("Ann\tSmith\t42"));
//   list->SetCellText(0, 1, QStringLiteral("Jones"));
//   list->UpdateFromHeader(tableHeader);

#include "controls/lists/fclistbox.h"
#include "controls/lists/fctabcells.h"

class QTextOption;

namespace tw::controls {

class TFcTabbedListBox : public TFcCustomListBox {
    Q_OBJECT
public:
    explicit TFcTabbedListBox(QWidget* parent = nullptr,
                              std::unique_ptr<TFcSearchTimer> searchTimer = MakeSearchTimer());
    ~TFcTabbedListBox() override;

    TFcTabStopList& TabStops() { return tabStops_; }
    const TFcTabStopList& TabStops() const { return tabStops_; }
    // Copies the values, then re-applies them.
    virtual void SetTabStops(const TFcIntegerList& value);
    // The first 1000 stops in dialog units (4 to an average character).
    std::vector<int> GetTabArray() const { return TabArray(tabStops_); }
    virtual QString GetCellText(int row, int col) const;
    virtual void SetCellText(int row, int col, const QString& value);
    // Takes the stops from a QHeaderView's section widths; anything else
    // raises EHeaderError.
    virtual void UpdateFromHeader(QObject* header);
    void UpdateTabStops();
    int AvgCharWidth() const { return avgCharWidth_; }

protected:
    void DrawListItem(QPainter& painter, int index, const QRect& rect, QStyle::State state) override;
    int ExtentWidth(const QString& text) const override;
    void changeEvent(QEvent* event) override;
    // The tabbed text drawing, shared with the check list.
    void DrawTabbedText(QPainter& painter, int index, const QString& text, const QRect& rect);
    QTextOption TabOption(int shift) const;

private:
    TFcTabStopList tabStops_;
    int avgCharWidth_ = 6;
};

}  // namespace tw::controls
