/*
 * Keeps a list of pages (TFcTabSheet) inside a page control and derives the control's tabs from
 * it. A page joins through SetPageControl, and each later change to a page goes through Changed,
 * which calls TFcPageControl::Rebuild. Rebuild refills the tab list from the pages whose tab is
 * visible and moves the stored tab index to follow the active page. A page is turned to in
 * ChangeActivePage, which is reached from Changing, Change and SetActivePage. It shows the new
 * page, hides the old one and carries the keyboard focus across. While loading_ is set,
 * SetActivePage only records the page, and Loaded later clears the selection and shows the stored
 * or default page.
 */
#include "controls/tabs/fcpagecontrol.h"

#include "controls/base/fcaccessible.h"
#include "controls/base/fcformkeys.h"
#include "controls/foundation/fcreginifile.h"

#include <algorithm>

namespace tw::controls {

// ---- TFcTabSheet -----------------------------------------------------------

TFcTabSheet::TFcTabSheet(TFcPageControl* pageControl) : TFcControl(nullptr)
{
    // Pages start hidden and are only ever shown by the page control. QWidget::setVisible is
    // called directly because this class's SetVisible throws.
    QWidget::setVisible(false);
    setFocusPolicy(Qt::NoFocus);
    // Joining a page control appends the page to its list and rebuilds the tabs.
    SetPageControl(pageControl);
}

TFcTabSheet::~TFcTabSheet()
{
    // Taking the page out of the list here keeps pages_ from holding a destroyed page. The page
    // control's destructor clears pageControl_ first, so pages destroyed after it skip this call.
    if (pageControl_)
        pageControl_->RemovePage(this);
}

void TFcTabSheet::SetPageControl(TFcPageControl* pageControl)
{
    // Returning early for the same control keeps the page from being inserted into the same list
    // twice.
    if (pageControl == pageControl_)
        return;
    if (pageControl_)
        pageControl_->RemovePage(this);
    // The page is hidden again after reparenting, so it stays hidden until the new control turns
    // to it.
    setParent(pageControl);
    QWidget::setVisible(false);
    if (pageControl)
        pageControl->InsertPage(this);
}

// Counts every page in the list, including pages whose tab is hidden, unlike TabIndex.
int TFcTabSheet::PageIndex() const
{
    if (!pageControl_)
        return -1;
    const auto& pages = pageControl_->pages_;
    const auto it = std::find(pages.begin(), pages.end(), this);
    return it == pages.end() ? -1 : static_cast<int>(it - pages.begin());
}

void TFcTabSheet::SetPageIndex(int index)
{
    if (!pageControl_)
        return;
    // With 3 pages, last is 2, so an index of 3 throws "3 is an invalid PageIndex value. PageIndex
    // must be between 0 and 2".
    const int last = pageControl_->PageCount() - 1;
    // A negative index is refused like one past the end, before the list is touched.
    if (index < 0 || index > last)
        throw EFcError(QStringLiteral("%1 is an invalid PageIndex value. PageIndex must be between 0 and %2")
                           .arg(index)
                           .arg(last)
                           .toStdString());
    // MovePage does not rebuild, so Changed is what brings the tab order in line with the new page
    // order.
    pageControl_->MovePage(this, index);
    Changed();
}

// Counts only the earlier pages whose tab is visible. With pages A (shown), B (hidden) and C
// (shown), C's tab index is 1 and B's is -1.
int TFcTabSheet::TabIndex() const
{
    if (!tabVisible_ || !pageControl_)
        return -1;
    int index = 0;
    for (const TFcTabSheet* page : pageControl_->pages_) {
        if (page == this)
            return index;
        if (page->tabVisible_)
            ++index;
    }
    return -1;
}

void TFcTabSheet::SetColor(TColor color)
{
    if (color == Color())
        return;
    // When colored tabs are off, a colour unlike the page control's turns them on, so the page's
    // own colour can show.
    if (pageControl_ && !pageControl_->UseColoredTabs()) {
        if (color != pageControl_->Color())
            pageControl_->SetUseColoredTabs(true);
        // Still off: the colour is the page control's, which a page only takes
        // when it had another.
        if (!pageControl_->UseColoredTabs() && Color() == pageControl_->Color())
            return;
    }
    TFcControl::SetColor(color);
    Changed();
}

void TFcTabSheet::SetDisabledIndex(int index)
{
    if (index == disabledIndex_)
        return;
    disabledIndex_ = index;
    Changed();
}

void TFcTabSheet::SetImageIndex(int index)
{
    if (index == imageIndex_)
        return;
    imageIndex_ = index;
    Changed();
}

void TFcTabSheet::SetTabEnabled(bool enabled)
{
    if (enabled == tabEnabled_)
        return;
    tabEnabled_ = enabled;
    Changed();
}

void TFcTabSheet::SetTabVisible(bool visible)
{
    if (visible == tabVisible_)
        return;
    tabVisible_ = visible;
    Changed();
}

void TFcTabSheet::SetHint(const QString& hint)
{
    if (hint == Hint())
        return;
    TFcControl::SetHint(hint);
    Changed();
}

// A page is never made visible through this property; ChangeActivePage shows and hides pages
// through QWidget::setVisible.
void TFcTabSheet::SetVisible(bool)
{
    throw EFcError("You cannot change the Visible property of a page");
}

// Rebuild calls this for each page whose tab is visible, to fill one entry of the tab list.
void TFcTabSheet::AssignToTabData(TFcTabData& tab) const
{
    tab.Caption = Caption();
    tab.Color = Color();
    tab.Enabled = tabEnabled_;
    tab.Visible = tabVisible_;
    tab.Hint = Hint();
    tab.ImageIndex = imageIndex_;
    tab.DisabledIndex = disabledIndex_;
}

// Every page setter ends here, so any page change refills the whole tab list.
void TFcTabSheet::Changed()
{
    if (pageControl_)
        pageControl_->Rebuild();
}

void TFcTabSheet::TextChanged()
{
    TFcControl::TextChanged();
    Changed();
}

void TFcTabSheet::PaintBackground(TFcCanvas& canvas, const TRect& rect, bool& handled)
{
    // The handler may set handled to true, which skips the default solid fill in Paint.
    if (OnPaintBackground)
        OnPaintBackground(this, canvas, rect, handled);
}

void TFcTabSheet::Paint(TFcCanvas& canvas)
{
    bool handled = false;
    const TRect r{0, 0, width(), height()};
    PaintBackground(canvas, r, handled);
    if (handled)
        return;
    canvas.Brush.Style = TBrushStyle::Solid;
    canvas.Brush.Color = Color();
    canvas.FillRect(r);
}

// ---- TFcPageControl --------------------------------------------------------

TFcPageControl::TFcPageControl(QWidget* parent) : TFcCustomTabControl(parent)
{
    // Keeps the current width and sets the height to 150.
    resize(width(), 150);
}

TFcPageControl::~TFcPageControl()
{
    // Clears the back pointer of each page, so pages destroyed afterwards do not call RemovePage
    // on this control.
    for (TFcTabSheet* page : pages_)
        page->pageControl_ = nullptr;
    pages_.clear();
}

void TFcPageControl::InsertPage(TFcTabSheet* page)
{
    // A new page always goes last and gets the display geometry straight away.
    pages_.push_back(page);
    page->pageControl_ = this;
    PlacePage(page);
    Rebuild();
}

void TFcPageControl::RemovePage(TFcTabSheet* page)
{
    const auto it = std::find(pages_.begin(), pages_.end(), page);
    if (it == pages_.end())
        return;
    if (page == activePage_) {
        activePage_ = nullptr;
        // The selection goes with the page, so that selecting a tab afterwards
        // is a change that shows its page.
        Layout().StoreTabIndex(-1);
    }
    // Forgetting the default too keeps Loaded from turning to a page that was removed.
    if (page == activePageDefault_)
        activePageDefault_ = nullptr;
    pages_.erase(it);
    page->pageControl_ = nullptr;
    Rebuild();
}

void TFcPageControl::MovePage(TFcTabSheet* page, int index)
{
    const auto it = std::find(pages_.begin(), pages_.end(), page);
    if (it == pages_.end())
        return;
    // The erase comes first, so an index of PageCount()-1 inserts at the new end.
    pages_.erase(it);
    pages_.insert(pages_.begin() + index, page);
}

void TFcPageControl::PlacePage(TFcTabSheet* page)
{
    const TRect d = DisplayRect();
    // Display sizes below zero are clamped to 0.
    page->setGeometry(d.Left, d.Top, std::max(0, d.Width()), std::max(0, d.Height()));
}

void TFcPageControl::AlignChildren(const QRect& display)
{
    // Every page gets the same geometry, hidden pages too.
    for (TFcTabSheet* page : pages_)
        page->setGeometry(display.x(), display.y(), std::max(0, display.width()),
                          std::max(0, display.height()));
}

void TFcPageControl::Rebuild()
{
    // The list is rebuilt from scratch, so the tab order always follows pages_.
    TabList().Clear();
    for (const TFcTabSheet* page : pages_)
        if (page->TabVisible())
            page->AssignToTabData(*TabList().Add());
    // While loading, the stored index is left alone; Loaded resets it afterwards.
    if (activePage_ && !loading_) {
        // The shown page stays shown; only its tab's number follows the list.
        const int tab = activePage_->TabIndex();
        if (tab != TabIndex()) {
            Layout().StoreTabIndex(tab);
            update();
        }
    }
    TFcCustomTabControl::Rebuild();
}

TFcTabSheet* TFcPageControl::PageForTab(int tabIndex) const
{
    if (tabIndex < 0)
        return nullptr;
    // Each TabIndex call walks the list again, so this lookup costs pages squared.
    for (TFcTabSheet* page : pages_)
        if (page->TabIndex() == tabIndex)
            return page;
    return nullptr;
}

void TFcPageControl::Changing(int newIndex, bool& allowChange)
{
    // The base class may veto the change; the page is turned only when the change is allowed, and
    // before the new index is stored.
    TFcCustomTabControl::Changing(newIndex, allowChange);
    if (allowChange)
        ChangeActivePage(PageForTab(newIndex));
}

void TFcPageControl::Change()
{
    // A selection the control made itself (a hidden tab left) asked no veto;
    // its page follows here.
    if (TabIndex() >= 0) {
        TFcTabSheet* page = PageForTab(TabIndex());
        if (page && page != activePage_)
            ChangeActivePage(page);
    }
    TFcCustomTabControl::Change();
}

void TFcPageControl::ChangeActivePage(TFcTabSheet* page)
{
    if (page == activePage_)
        return;
    QWidget* focus = ActiveControlOf(this);
    // Focus is moved only when it sits inside the old page; focus elsewhere in the window stays
    // where it is.
    const bool focusInPage = focus && activePage_ && activePage_->isAncestorOf(focus);
    // The focus leaves the old page's children: the new page's first
    // control takes it, or else the page control. The page's controls need
    // not follow the page in the window's tab order (a page filled after the
    // window was made has them at its end): the whole round is looked
    // through, from the page on.
    QWidget* first = nullptr;
    if (focusInPage && page) {
        // Stops when the chain comes back round to the page itself.
        for (QWidget* w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain()) {
            if (page->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled()
                && w->isVisibleTo(page)) {
                first = w;
                break;
            }
        }
    }
    // The new page is placed, raised and shown before the old page is hidden. Focus is set only
    // after activePage_ names the new page.
    const auto turn = [this, page, focusInPage, first] {
        if (page) {
            PlacePage(page);
            page->raise();
            page->QWidget::setVisible(true);
        }
        if (activePage_)
            activePage_->QWidget::setVisible(false);
        activePage_ = page;
        if (first)
            first->setFocus(Qt::TabFocusReason);
        else if (focusInPage)
            setFocus(Qt::OtherFocusReason);
    };
    // A reader hears the page turned to with the control the keys land on,
    // or the page's tab when it could not.
    if (first)
        FocusIntoPage(page, this, turn);
    else
        turn();
}

void TFcPageControl::SetActivePage(TFcTabSheet* page)
{
    // Pages of another control are ignored.
    if (page && page->PageControl() != this)
        return;
    if (loading_) {
        activePage_ = page;
        return;
    }
    const int tab = page ? page->TabIndex() : -1;
    // A null page, or a page whose tab is hidden, has no tab to select. It is turned to directly,
    // and then SetTabIndex(-1) clears the selection.
    if (tab < 0)
        ChangeActivePage(page);
    SetTabIndex(tab);
}

int TFcPageControl::ActivePageIndex() const
{
    return activePage_ ? activePage_->PageIndex() : -1;
}

void TFcPageControl::SetActivePageIndex(int index)
{
    // An out-of-range index clears the active page.
    SetActivePage(index >= 0 && index < PageCount() ? Pages(index) : nullptr);
}

TFcTabSheet* TFcPageControl::FindNextPage(TFcTabSheet* current, bool goForward, bool checkTabVisible) const
{
    const int n = PageCount();
    if (n == 0)
        return nullptr;
    const auto it = std::find(pages_.begin(), pages_.end(), current);
    // When current is not in the list, the walk starts so that the first step gives the first page
    // (forward) or the last page (backward).
    int i = it != pages_.end() ? static_cast<int>(it - pages_.begin()) : (goForward ? n - 1 : 0);
    const int start = i;
    do {
        // Wraps around. With n = 3, a step forward from 2 gives 0 and a step backward from 0 gives
        // 2.
        i = goForward ? (i + 1) % n : (i + n - 1) % n;
        TFcTabSheet* page = Pages(i);
        if (!checkTabVisible || page->TabVisible())
            return page;
    } while (i != start);
    return nullptr;
}

void TFcPageControl::SelectNextPage(bool goForward)
{
    if (TFcTabSheet* page = FindNextPage(activePage_, goForward, true))
        SetActivePage(page);
}

bool TFcPageControl::DialogKey(int key, Qt::KeyboardModifiers modifiers)
{
    // The base class gets the key first. Ctrl+Tab then moves forward and Ctrl+Shift+Tab moves
    // backward, but only with focus on this control or inside it.
    if (TFcCustomTabControl::DialogKey(key, modifiers))
        return true;
    if (key != Qt::Key_Tab || !(modifiers & Qt::ControlModifier))
        return false;
    QWidget* focus = ActiveControlOf(this);
    if (!focus || (focus != this && !isAncestorOf(focus)))
        return false;
    SelectNextPage(!(modifiers & Qt::ShiftModifier));
    return true;
}

void TFcPageControl::ShowControl(QWidget* control)
{
    // Climbs from the control to the nearest page that this control owns.
    for (QWidget* w = control; w; w = w->parentWidget()) {
        auto* page = qobject_cast<TFcTabSheet*>(w);
        if (page && page->PageControl() == this) {
            SetActivePage(page);
            return;
        }
    }
}

void TFcPageControl::DestroyActiveTab()
{
    if (!activePage_)
        return;
    const int tab = TabIndex();
    // Deleting the page runs its destructor, which calls RemovePage and clears the active page and
    // the selection.
    delete activePage_.data();
    // Selects the tab before the deleted one. Deleting tab 2 selects 1, and deleting tab 0 selects
    // 0, which is then the next tab.
    SetTabIndex(std::max(tab - 1, 0));
}

void TFcPageControl::HideAllTabs()
{
    // Each call rebuilds the tabs.
    for (TFcTabSheet* page : pages_)
        page->SetTabVisible(false);
}

void TFcPageControl::ShowAllTabs()
{
    for (TFcTabSheet* page : pages_)
        page->SetTabVisible(true);
}

void TFcPageControl::SetUseColoredTabs(bool v)
{
    TFcCustomTabControl::SetUseColoredTabs(v);
    if (!v && parentWidget()) {
        for (TFcTabSheet* page : pages_)
            page->TFcControl::SetColor(Color());
        Rebuild();
    }
}

void TFcPageControl::PaintCardBackground(TFcCanvas& canvas, int row, const TRect& rect, bool& handled)
{
    TFcCustomTabControl::PaintCardBackground(canvas, row, rect, handled);
    // Only the front card (row 0) is filled, in the active page's colour.
    if (handled || row != 0 || TabIndex() < 0 || !activePage_)
        return;
    canvas.Brush.Style = TBrushStyle::Solid;
    canvas.Brush.Color = activePage_->Color();
    canvas.FillRect(rect);
    handled = true;
}

void TFcPageControl::Loaded()
{
    TFcTabSheet* stored = activePage_;
    // A default page that differs from the stored one wins.
    TFcTabSheet* page =
        activePageDefault_ && activePageDefault_ != stored ? activePageDefault_.data() : stored;
    TFcCustomTabControl::Loaded();
    // Clearing the selection and the active page makes SetActivePage see a change and actually
    // show the page.
    Layout().StoreTabIndex(-1);
    activePage_ = nullptr;
    Rebuild();
    SetActivePage(page);
}

}  // namespace tw::controls
