#pragma once
// The framed list view: one item model (fclistitems.h) shown by a table in
// report view and by Qt's list view in the icon, small-icon and list views,
// with the library's frame and state colours, click-to-sort headers with a
// native or painted sort indicator, a last column that fills the width,
// per-item menus from the mouse and the keyboard, check boxes whose changes
// can be refused, and in-place editing kept to the caption.
//
//   auto* list = new TFcListView(parent);
//   list->SetColumns({{"Name", 120}, {"Start", 80}});
//   list->SetAlphaSortAll(true);   // a header click sorts; again, the other way
//   TFcListItem* item = list->Items().Add("Kitchen", {"3/4/2025"});
//
// Sorting compares through the virtual CompareItems, whose default orders
// texts without regard to letter case with empty texts after the others; a
// list of numbers or dates overrides it.

#include "controls/edits/fcframing.h"
#include "controls/foundation/fcimagelist.h"
#include "controls/views/fclistitems.h"
#include "controls/views/fclistsort.h"

#include <QHeaderView>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QTableView>

#include <functional>
#include <vector>

class QStackedLayout;

namespace tw::controls {

class TFcCustomListView;

enum TFcViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };
enum TFcDisplayCode { drBounds, drIcon, drLabel };

struct TFcListViewColumn {
    QString Caption;
    int Width = 50;
    Qt::Alignment Alignment = Qt::AlignLeft;
};

// The report view's header: Qt's own sort indicator, or the library's arrow
// painted left or right in the section.
class TFcListHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit TFcListHeader(TFcCustomListView* owner);
    // The arrow box and caption of a painted section, in section coordinates.
    THeaderItemLayout SectionLayout(int logicalIndex, const QRect& rect) const;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TFcCustomListView* owner_;
};

using TFcLVCheckStateChanging =
    std::function<void(QWidget* sender, TFcListItem* item, bool toBeChecked, bool& allowChange)>;
using TFcLVNotifyEvent = std::function<void(QWidget* sender, TFcListItem* item)>;
using TFcLVOnItemContextMenuEvent =
    std::function<void(QWidget* sender, TFcListItem* item, QPoint& pos, QMenu*& menu)>;

class TFcCustomListView : public QWidget, public TFcFramed {
    Q_OBJECT
    TW_FRAMED_PROPERTIES
public:
    explicit TFcCustomListView(QWidget* parent = nullptr);
    ~TFcCustomListView() override;

    TFcListItems& Items() const { return *items_; }
    void SetColumns(const std::vector<TFcListViewColumn>& columns);
    int ColumnCount() const;
    int ColumnWidth(int column) const;
    void SetColumnWidth(int column, int width);

    TFcViewStyle ViewStyle() const { return viewStyle_; }
    void SetViewStyle(TFcViewStyle value);
    QTableView* ReportView() const { return report_; }
    QListView* IconView() const { return icons_; }
    TFcListHeader* Header() const { return header_; }
    // The view showing the items now.
    QAbstractItemView* CurrentView() const;

    bool AlphaSortAll() const { return alphaSortAll_; }
    void SetAlphaSortAll(bool value) { alphaSortAll_ = value; }
    bool FillLastColumn() const { return fillLastColumn_; }
    void SetFillLastColumn(bool value);
    bool EditOnRowClick() const { return editOnRowClick_; }
    void SetEditOnRowClick(bool value) { editOnRowClick_ = value; }
    bool RowSelect() const { return rowSelect_; }
    void SetRowSelect(bool value);
    bool GridLines() const;
    void SetGridLines(bool value);
    bool ReadOnly() const { return items_->ReadOnly(); }
    void SetReadOnly(bool value) { items_->SetReadOnly(value); }
    bool Checkboxes() const { return items_->Checkboxes(); }
    void SetCheckboxes(bool value) { items_->SetCheckboxes(value); }
    bool HideSelection() const { return hideSelection_; }
    void SetHideSelection(bool value);
    bool MultiSelect() const;
    void SetMultiSelect(bool value);

    int HeaderSortColumn() const { return headerSortColumn_; }
    void SetHeaderSortColumn(int value);
    TFcLVSortDirection HeaderSortDirection() const { return headerSortDirection_; }
    void SetHeaderSortDirection(TFcLVSortDirection value);
    TFcLVHeaderSortDisplayMode HeaderSortDisplayMode() const { return headerSortDisplayMode_; }
    void SetHeaderSortDisplayMode(TFcLVHeaderSortDisplayMode value);
    bool HeaderDefaultDrawing() const { return headerDefaultDrawing_; }
    void SetHeaderDefaultDrawing(bool value);
    // The header paints the arrow itself (not Qt's indicator).
    bool HeaderPaintsArrows() const;

    // Sorts by a column as a click on its header would.
    void SortByColumn(int column);
    // Sorts by CompareItems for a column, ascending or descending.
    void CustomSort(int column, TFcLVSortDirection direction);
    virtual int CompareItems(const TFcListItem& a, const TFcListItem& b, int column) const;

    TFcListItem* Selected() const;
    void SetSelected(TFcListItem* item);
    std::vector<TFcListItem*> SelectedItems() const;
    TFcListItem* ItemFocused() const;
    void SetItemFocused(TFcListItem* item);
    TFcListItem* ItemAt(const QPoint& pos) const;
    // In the coordinates of the view showing the items.
    QRect DisplayRect(TFcListItem* item, TFcDisplayCode code) const;
    TFcListItem* TopItem() const;
    void SetTopIndex(int index);
    bool EditItemCaption(TFcListItem* item);
    bool EditSelectedCaption() { return EditItemCaption(Selected()); }
    // True while a caption is being edited in place.
    bool IsEditing() const;

    // Gives the last column the room the others leave.
    virtual void ResizeLastColumn();

    TFcImageList* SmallImages() const { return smallImages_; }
    void SetSmallImages(TFcImageList* images);
    TFcImageList* LargeImages() const { return largeImages_; }
    void SetLargeImages(TFcImageList* images);

    QMenu* PopupMenu() const { return popupMenu_; }
    void SetPopupMenu(QMenu* menu) { popupMenu_ = menu; }
    // The menu as the context-menu key opens it: the focused item's, else the control's.
    void PopupContextMenu() { DoPreItemContextMenu(QPoint(0, 0)); }
    void Loaded();

    TFcLVCheckStateChanging OnCheckStateChanging;
    TFcLVNotifyEvent OnCheckStateChange;
    TFcLVOnItemContextMenuEvent OnItemContextMenu;
    std::function<void(QWidget*, int column)> OnColumnClick;
    std::function<void(QWidget*, TFcListItem*, bool& allowEdit)> OnEditing;

protected:
    virtual void ColClick(int column);
    virtual bool CanCheckStateChange(TFcListItem* item, bool toBeChecked);
    virtual void CheckStateChange(TFcListItem* item);
    virtual void ItemContextMenu(TFcListItem* item, QPoint& pos, QMenu*& menu);
    virtual void DoPreItemContextMenu(QPoint pos);
    virtual void DoItemContextMenu(QPoint pos);
    virtual bool CanEdit(TFcListItem* item);
    virtual void DoMouseWheelDown();
    virtual void DoMouseWheelUp();

    bool eventFilter(QObject* watched, QEvent* event) override;
    void SelectItemOfTheKeys(QAbstractItemView* view);
    void SaySelectedAfterSpace(QAbstractItemView* view);
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend class TFcReportView;
    friend class TFcIconView;
    friend class TFcListHeader;
    friend class TFcListDelegate;
    // The caption-edit guard: false refuses an edit the view would start.
    bool MayEdit(const QModelIndex& index, QEvent* event) const;
    void ApplyHeaderStyle();
    void PopUp(QMenu* menu, QPoint pos);
    int WheelPixels() const;
    TFcListItem* ItemOf(const QModelIndex& index) const;
    // The rows the user selected in any view style, in order.
    std::vector<int> SelectedRowNumbers() const;

    TFcListItems* items_;
    QStackedLayout* stack_;
    QTableView* report_;
    QListView* icons_;
    TFcListHeader* header_;
    TFcViewStyle viewStyle_ = vsIcon;
    TFcSortClicks clicks_;
    bool alphaSortAll_ = false;
    bool fillLastColumn_ = true;
    bool editOnRowClick_ = false;
    bool editingByCode_ = false;
    bool rowSelect_ = false;
    bool hideSelection_ = true;
    bool itemMenuShown_ = false;
    bool headerDefaultDrawing_ = true;
    int headerSortColumn_ = -1;
    TFcLVSortDirection headerSortDirection_ = sdAscending;
    TFcLVHeaderSortDisplayMode headerSortDisplayMode_ = hsdmRightOfText;
    TFcImageList* smallImages_ = nullptr;
    TFcImageList* largeImages_ = nullptr;
    QPointer<QMenu> popupMenu_;
};

class TFcListView : public TFcCustomListView {
    Q_OBJECT
public:
    explicit TFcListView(QWidget* parent = nullptr);
};

}  // namespace tw::controls
