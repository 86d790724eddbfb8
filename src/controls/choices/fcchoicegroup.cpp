/*
 * Implements the shared machinery of the radio and check groups. items_ holds the captions and
 * buttons_ one owned glyph button per caption, kept equal in number by Rebuild. Arrange builds a
 * layout from the group's settings and measured caption widths and asks ArrangeGroupItems for the
 * item bounds. It then places each item, pushes the group's look into it, and asks the parent
 * layout to recheck when the size hint changes. Most setters store a value and call Arrange. The
 * radio group tracks one itemIndex_ and lets OnChanging refuse a click; the check group forwards
 * item states through OnChange and keeps stored states until Loaded applies them.
 */
#include "controls/choices/fcchoicegroup.h"

#include "controls/choices/fcgrouplayout.h"
#include "controls/foundation/fctextmetrics.h"

#include <QEvent>
#include <QKeyEvent>

namespace tw::controls {

namespace {

// Default mask colour handed to every item through look_.
constexpr TColor kTeal = 0x808000;

// A widget given a parent joins the end of its window's focus chain, so items
// made after the window's other controls were met by Tab only after the last
// button. Qt orders only widgets that take the focus, and the group itself
// takes none: both are given a policy for as long as the call lasts.
void FollowInFocusChain(QWidget* before, QWidget* item)
{
    const Qt::FocusPolicy beforePolicy = before->focusPolicy();
    const Qt::FocusPolicy itemPolicy = item->focusPolicy();
    for (QWidget* w : {before, item}) {
        if (w->focusPolicy() == Qt::NoFocus)
            w->setFocusPolicy(Qt::TabFocus);
    }
    QWidget::setTabOrder(before, item);
    before->setFocusPolicy(beforePolicy);
    item->setFocusPolicy(itemPolicy);
}

}  // namespace

TFcCustomChoiceGroup::TFcCustomChoiceGroup(QWidget* parent) : TFcCustomGroupBox(parent)
{
    // The item font follows the group's font until SetItemFont is called.
    itemFont_ = font();
    look_.WinMaskColor = kTeal;
}

TFcCustomChoiceGroup::~TFcCustomChoiceGroup() = default;

template <typename T>
void TFcCustomChoiceGroup::Set(T& member, const T& value)
{
    // An unchanged value skips the relayout; shared by the plain layout and look setters.
    if (member == value)
        return;
    member = value;
    Arrange();
}

TFcCustomGlyphButton* TFcCustomChoiceGroup::Item(int index) const
{
    // Out-of-range indices, including -1, give null, so callers may pass an unset selection.
    return index >= 0 && index < Count() ? buttons_[static_cast<size_t>(index)] : nullptr;
}

int TFcCustomChoiceGroup::IndexOf(const QObject* item) const
{
    for (size_t i = 0; i < buttons_.size(); ++i) {
        // Pointer comparison against the owned buttons; -1 for anything not among them.
        if (buttons_[i] == item)
            return static_cast<int>(i);
    }
    return -1;
}

void TFcCustomChoiceGroup::SetItems(const QStringList& items)
{
    items_ = items;
    Rebuild();
}

void TFcCustomChoiceGroup::Rebuild()
{
    const int wanted = static_cast<int>(items_.size());
    // Only missing buttons are made; existing ones are reused with new captions. E.g. 5 captions
    // on 3 buttons add 2, and 1 caption on 3 buttons deletes the last 2.
    while (Count() < wanted) {
        TFcCustomGlyphButton* item = CreateItem();
        item->setParent(this);
        // Each new item follows the previous button in the Tab order, and the first one follows
        // the group itself.
        FollowInFocusChain(buttons_.empty() ? static_cast<QWidget*>(this) : buttons_.back(), item);
        // Hidden until Arrange has placed it.
        item->setVisible(false);
        item->setEnabled(isEnabled());
        // Clicks are routed to the concrete group's ItemClicked.
        item->OnClick = [this](TFcControl* sender) {
            if (auto* button = qobject_cast<TFcCustomGlyphButton*>(sender))
                ItemClicked(button);
        };
        buttons_.push_back(item);
    }
    while (Count() > wanted) {
        // Surplus buttons leave from the end and are deleted, since the group owns them.
        delete buttons_.back();
        buttons_.pop_back();
    }
    for (int i = 0; i < wanted; ++i)
        buttons_[static_cast<size_t>(i)]->SetCaption(items_[i]);
    // Runs once count and captions match, so a subclass restores its state on the final set of
    // items.
    ItemsRebuilt();
    Arrange();
    update();
}

void TFcCustomChoiceGroup::SetColumns(int value)
{
    // ClampGroupColumns bounds the value; a clamped result equal to the current count does
    // nothing.
    const int c = ClampGroupColumns(value);
    if (c == columns_)
        return;
    columns_ = c;
    Arrange();
    update();
}

void TFcCustomChoiceGroup::SetItemFont(const QFont& font)
{
    // Marked as set even when the font is unchanged, so later group font changes no longer reach
    // the items.
    itemFontSet_ = true;
    if (itemFont_ == font)
        return;
    itemFont_ = font;
    Arrange();
    update();
}

void TFcCustomChoiceGroup::SetItemHeight(int value)
{
    Set(itemHeight_, value);
}
void TFcCustomChoiceGroup::SetVerticalSpacing(int value)
{
    Set(verticalSpacing_, value);
}
void TFcCustomChoiceGroup::SetStartPos(int index, int value)
{
    // Index 1 selects X; every other index selects Y.
    Set(index == 1 ? startX_ : startY_, value);
}
void TFcCustomChoiceGroup::SetSpaceEvenly(bool value)
{
    Set(spaceEvenly_, value);
}
void TFcCustomChoiceGroup::SetItemFrameColor(TColor value)
{
    Set(look_.FrameColor, value);
}
void TFcCustomChoiceGroup::SetItemHotTrack(bool value)
{
    Set(hotTrack_, value);
}
void TFcCustomChoiceGroup::SetItemHotTrackColor(TColor value)
{
    Set(look_.HotTrackColor, value);
}
void TFcCustomChoiceGroup::SetItemHotTrackColorType(TFcHotTrackColorType value)
{
    Set(look_.HotTrackColorType, value);
}
void TFcCustomChoiceGroup::SetItemHighlightColor(TColor value)
{
    Set(look_.HighlightColor, value);
}
void TFcCustomChoiceGroup::SetTransparentColor(TColor value)
{
    Set(look_.TransparentColor, value);
}
void TFcCustomChoiceGroup::SetWinMaskColor(TColor value)
{
    Set(look_.WinMaskColor, value);
}

void TFcCustomChoiceGroup::SetCustomGlyphs(const QImage& strip)
{
    glyphs_.SetImage(strip, CustomGlyphCells());
    Arrange();
    update();
}

void TFcCustomChoiceGroup::SetUseCustomGlyphs(bool value)
{
    // Rearranged unless a strip in use stays in use.
    if (!glyphs_.Use(value, CustomGlyphCells()) && glyphs_.InUse())
        return;
    Arrange();
}

bool TFcCustomChoiceGroup::ItemEnabled(int index) const
{
    const TFcCustomGlyphButton* item = Item(index);
    // False for an index with no item; otherwise the item's enabled state as it would be with this
    // group enabled.
    return item && item->isEnabledTo(this);
}

void TFcCustomChoiceGroup::SetItemEnabled(int index, bool value)
{
    if (TFcCustomGlyphButton* item = Item(index))
        item->setEnabled(value);
}

void TFcCustomChoiceGroup::SetGroupBoxStyle(TFcGroupBoxStyle style)
{
    TFcCustomGroupBox::SetGroupBoxStyle(style);
    Arrange();
    update();
}

void TFcCustomChoiceGroup::SetTransparent(bool value)
{
    TFcCustomGroupBox::SetTransparent(value);
    Arrange();
}

void TFcCustomChoiceGroup::TextChanged()
{
    TFcCustomGroupBox::TextChanged();
    Arrange();
}

TFcGroupLayout TFcCustomChoiceGroup::Layout() const
{
    const TFcTextMeasure& measure = TextMeasure();
    TFcGroupLayout layout;
    layout.Columns = columns_;
    layout.SpaceEvenly = spaceEvenly_;
    layout.Width = width();
    // Width and ClientWidth both take the full width; border and start offsets go in separately.
    layout.ClientWidth = width();
    layout.StartX = startX_;
    layout.BorderWidth = BorderWidth();
    layout.ItemHeight = itemHeight_;
    layout.VerticalSpacing = verticalSpacing_;
    layout.GlyphWidth = glyphs_.CellWidth();
    layout.RightToLeft = layoutDirection() == Qt::RightToLeft;
    // The first row's top depends on the style, whether a caption is shown, the font height,
    // startY_ and the borders.
    layout.Top = GroupItemsTop(GroupStyle(), Caption().isEmpty(), GetMinFontHeight(font()), startY_,
                               BorderWidth(), BorderOuter(), BorderInner());
    for (const QString& line : items_)
        layout.TextWidths.push_back(measure.TextWidth(itemFont_, StripAccelerator(line)));
    return layout;
}

QSize TFcCustomChoiceGroup::HintFor(const std::vector<TRect>& fitted) const
{
    int right = 0;
    int bottom = 0;
    for (const TRect& r : fitted) {
        right = std::max(right, r.Right);
        bottom = std::max(bottom, r.Bottom);
    }
    // E.g. furthest Right 120 and Bottom 60 with startX_ 8 and verticalSpacing_ 3 give 128 × 65.
    return {right + startX_, bottom + verticalSpacing_ + 2};
}

QSize TFcCustomChoiceGroup::sizeHint() const
{
    if (buttons_.empty())
        return TFcCustomGroupBox::sizeHint();
    TFcGroupLayout layout = Layout();
    // The hint is the natural left-to-right packing, not the current spread-out or mirrored
    // placement.
    layout.SpaceEvenly = false;
    layout.RightToLeft = false;
    return HintFor(ArrangeGroupItems(layout));
}

void TFcCustomChoiceGroup::Arrange()
{
    // With no items nothing is placed and the hint stays as it was.
    if (buttons_.empty())
        return;
    const TFcGroupLayout layout = Layout();
    const std::vector<TRect> bounds = ArrangeGroupItems(layout);
    // Only as many items as there are bounds are placed; a negative width or height becomes 0.
    for (size_t i = 0; i < buttons_.size() && i < bounds.size(); ++i) {
        TFcCustomGlyphButton* item = buttons_[i];
        const TRect& r = bounds[i];
        item->setGeometry(r.Left, r.Top, std::max(0, r.Width()), std::max(0, r.Height()));
        item->setVisible(true);
        PushItemLook(item);
    }
    // A layout holding the group asks again when the room it needs changes
    // (fitted left-to-right bounds are the hint's own).
    const QSize hint = !layout.SpaceEvenly && !layout.RightToLeft ? HintFor(bounds) : sizeHint();
    // updateGeometry runs only when the hint really changes, so the Arrange on each resize does
    // not keep asking the parent layout again.
    if (hint != lastHint_) {
        lastHint_ = hint;
        updateGeometry();
    }
}

void TFcCustomChoiceGroup::PushItemLook(TFcCustomGlyphButton* item)
{
    item->setFont(itemFont_);
    item->setLayoutDirection(layoutDirection());
    // The caption on the reading side: asking the item each pass would flip a
    // right-to-left item back and forth.
    item->SetAlignment(layoutDirection() == Qt::RightToLeft ? taLeftJustify : taRightJustify);
    item->SetTextLook(TextLook());
    // The items always show the group's own surface: a style's group frame
    // fills its inside with a shade of its own, and an item filling the
    // group's colour would stand on a darker box of its own width.
    item->SetTransparent(true);
    item->SetColor(Color());
    item->SetWinMaskColor(look_.WinMaskColor);
    item->SetTransparentColor(look_.TransparentColor);
    // The strip is handed over only while in use, but the use flag is pushed either way, so items
    // drop the strip when the group stops using it.
    if (glyphs_.InUse())
        item->SetCustomGlyphs(glyphs_.Image());
    item->SetUseCustomGlyphs(glyphs_.InUse());
    item->SetFrameColor(look_.FrameColor);
    item->SetHotTrack(hotTrack_);
    item->SetHighlightColor(look_.HighlightColor);
    item->SetHotTrackColor(look_.HotTrackColor);
    item->SetHotTrackColorType(look_.HotTrackColorType);
    // Every pass pushes the whole look, so a look setter needs only Arrange to reach the items.
    item->SetTabOnEnter(tabOnEnter_);
}

void TFcCustomChoiceGroup::FontChanged()
{
    TFcCustomGroupBox::FontChanged();
    // Unless SetItemFont was called, the item font tracks the group font.
    if (!itemFontSet_)
        itemFont_ = font();
    Arrange();
    update();
}

void TFcCustomChoiceGroup::changeEvent(QEvent* event)
{
    TFcCustomGroupBox::changeEvent(event);
    // The items' alignment and placement depend on direction, so a direction change lays them out
    // again.
    if (event->type() == QEvent::LayoutDirectionChange)
        Arrange();
}

void TFcCustomChoiceGroup::resizeEvent(QResizeEvent* event)
{
    TFcCustomGroupBox::resizeEvent(event);
    Arrange();
}

void TFcCustomChoiceGroup::keyPressEvent(QKeyEvent* event)
{
    // With TabOnEnter, Return or Enter moves focus to the next child and is consumed.
    if (tabOnEnter_ && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        event->accept();
        focusNextChild();
        return;
    }
    TFcCustomGroupBox::keyPressEvent(event);
}

void TFcCustomChoiceGroup::EnabledChanged()
{
    TFcCustomGroupBox::EnabledChanged();
    // Items follow the group's enabled state, so an item disabled through SetItemEnabled is
    // enabled again when the group becomes enabled.
    for (TFcCustomGlyphButton* item : buttons_)
        item->setEnabled(isEnabled());
}

// ---- radio group ----

TFcCustomRadioGroup::TFcCustomRadioGroup(QWidget* parent) : TFcCustomChoiceGroup(parent) {}

TFcCustomGlyphButton* TFcCustomRadioGroup::CreateItem()
{
    return new TFcGroupButton;
}

TFcGroupButton* TFcCustomRadioGroup::Button(int index) const
{
    return static_cast<TFcGroupButton*>(Item(index));
}

void TFcCustomRadioGroup::SetItems(const QStringList& items)
{
    // The selection is pulled into the new range: index 4 with 3 items becomes 2, and any index
    // with no items becomes -1.
    if (itemIndex_ >= static_cast<int>(items.size()))
        itemIndex_ = static_cast<int>(items.size()) - 1;
    TFcCustomChoiceGroup::SetItems(items);
}

void TFcCustomRadioGroup::ItemsRebuilt()
{
    if (itemIndex_ < 0)
        return;
    // updating_ makes ItemClicked ignore any click that checking the button raises.
    updating_ = true;
    Button(itemIndex_)->SetChecked(true);
    updating_ = false;
}

void TFcCustomRadioGroup::SetItemIndex(int index)
{
    // E.g. with Count 3, 7 becomes 2 and -5 becomes -1; with no items every index becomes -1.
    index = std::clamp(index, -1, Count() - 1);
    if (index == itemIndex_)
        return;
    // Button(-1) is null, so nothing is unchecked when nothing was selected.
    if (TFcGroupButton* old = Button(itemIndex_))
        old->SetChecked(false);
    itemIndex_ = index;
    if (TFcGroupButton* now = Button(itemIndex_))
        now->SetChecked(true);
}

bool TFcCustomRadioGroup::CanChange(int index)
{
    // Allowed unless an OnChanging handler clears allow.
    bool allow = true;
    if (OnChanging)
        OnChanging(this, index, allow);
    return allow;
}

void TFcCustomRadioGroup::ItemClicked(TFcCustomGlyphButton* item)
{
    // Checking done under updating_ is not a user choice.
    if (updating_)
        return;
    const int index = IndexOf(item);
    // Accepted: the index moves to the clicked item and the group's Click follows.
    if (CanChange(index)) {
        SetItemIndex(index);
        Click();
        return;
    }
    // Refused: the selection goes back to where it was. With nothing
    // selected before, the clicked item must not stay checked either.
    updating_ = true;
    if (TFcGroupButton* old = Button(itemIndex_)) {
        // The earlier item gets the focus back along with its check.
        old->setFocus(Qt::OtherFocusReason);
        old->SetChecked(true);
    } else {
        static_cast<TFcGroupButton*>(item)->SetChecked(false);
    }
    updating_ = false;
}

// ---- check group ----

TFcCustomCheckGroup::TFcCustomCheckGroup(QWidget* parent) : TFcCustomChoiceGroup(parent) {}

TFcCustomGlyphButton* TFcCustomCheckGroup::CreateItem()
{
    return new TFcGroupCheck;
}

TFcGroupCheck* TFcCustomCheckGroup::Check(int index) const
{
    return static_cast<TFcGroupCheck*>(Item(index));
}

void TFcCustomCheckGroup::SetAllowGrayed(bool value)
{
    if (allowGrayed_ == value)
        return;
    allowGrayed_ = value;
    Arrange();
}

void TFcCustomCheckGroup::PushItemLook(TFcCustomGlyphButton* item)
{
    TFcCustomChoiceGroup::PushItemLook(item);
    // Only check items carry the grayed option, pushed after the shared look.
    static_cast<TFcGroupCheck*>(item)->SetAllowGrayed(allowGrayed_);
}

bool TFcCustomCheckGroup::ItemChecked(int index) const
{
    const TFcGroupCheck* check = Check(index);
    return check && check->Checked();
}

void TFcCustomCheckGroup::SetItemChecked(int index, bool value)
{
    if (TFcGroupCheck* check = Check(index))
        check->SetChecked(value);
}

TCheckBoxState TFcCustomCheckGroup::ItemState(int index) const
{
    const TFcGroupCheck* check = Check(index);
    return check ? check->State() : cbUnchecked;
}

void TFcCustomCheckGroup::SetItemState(int index, TCheckBoxState value)
{
    if (TFcGroupCheck* check = Check(index))
        check->SetState(value);
}

TFcIntegerList TFcCustomCheckGroup::CheckStates() const
{
    TFcIntegerList states;
    for (int i = 0; i < Count(); ++i)
        states.Add(static_cast<int>(ItemState(i)));
    return states;
}

void TFcCustomCheckGroup::ReadCheckStates(const TFcIntegerList& states)
{
    // Stored states replace any earlier ones and wait for Loaded, when the items exist.
    checkStates_.Clear();
    for (int i = 0; i < states.Count(); ++i)
        checkStates_.Add(states.GetItem(i));
}

void TFcCustomCheckGroup::Loaded()
{
    // Only as many states as there are items are applied, and values outside cbUnchecked..cbGrayed
    // are skipped.
    for (int i = 0; i < checkStates_.Count() && i < Count(); ++i) {
        const int v = checkStates_.GetItem(i);
        if (v >= cbUnchecked && v <= cbGrayed)
            SetItemState(i, static_cast<TCheckBoxState>(v));
    }
}

void TFcCustomCheckGroup::ItemClicked(TFcCustomGlyphButton* item)
{
    const int index = IndexOf(item);
    // The item's current state is reported; a sender not among the items is ignored.
    if (index >= 0)
        Change(index, static_cast<TFcGroupCheck*>(item)->State());
}

void TFcCustomCheckGroup::Change(int index, TCheckBoxState state)
{
    // No handler, no report.
    if (OnChange)
        OnChange(this, index, state);
}

}  // namespace tw::controls
