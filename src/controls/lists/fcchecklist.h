#pragma once
// TFcCheckList: a tabbed list box in which every item carries a three-state
// check box and an enabled flag, and items whose text begins with "//" are
// group headings drawn across the row. The state and flag travel with their
// item through every add, insert, move, exchange, sort and replace:
//
//   list->AddGroup(QStringLiteral("Buttons"));
//   const int i = list->AddEx(QStringLiteral("Print"), true, true);
//   list->OnChange = [&](QWidget*, int index, TCheckBoxState state) { ... };
//   list->SaveToFile(path);       // "&1 1 Print" lines (fccheckstates.h)
//
// A press on the glyph (anywhere on the item with ToggleOnItemClick) or
// Space, on release, toggles the selected item unless it is disabled or a
// heading; OnChanging may refuse. Disabling the control draws every item
// disabled and keeps each item's own flag.

#include "controls/foundation/fcglyphstrip.h"
#include "controls/lists/fccheckstates.h"
#include "controls/lists/fctabbedlistbox.h"

#include <QImage>

class QIODevice;

namespace tw::controls {

class TFcCheckList;

// The check list's items: the window's items with a state record each.
class TFcCheckListStrings : public TFcListBoxItems {
public:
    using TFcListBoxItems::TFcListBoxItems;

    int Add(const QString& text) override;
    void Insert(int index, const QString& text) override;

    TPacket GetPacket(int index) const;
    void SetPacket(int index, const TPacket& packet);
    // Stores value in one part of item index's record; true when it changed.
    template <typename T>
    bool SetPacketPart(int index, T TPacket::*part, T value)
    {
        TPacket packet = GetPacket(index);
        if (packet.*part == value)
            return false;
        packet.*part = value;
        SetPacket(index, packet);
        return true;
    }
    TCheckBoxState GetItemState(int index) const { return GetPacket(index).State; }
    bool GetItemEnabled(int index) const { return GetPacket(index).Enabled; }

    std::vector<TCheckListItem> Contents() const;
    // Replaces the items, states included.
    void SetContents(const std::vector<TCheckListItem>& items);
    // Adds texts with their states (another check list's items).
    void AddItems(const std::vector<TCheckListItem>& items);

    void SaveToStream(QIODevice& stream) const;
    // Throws EConvertError for a state line it cannot read.
    void LoadFromStream(QIODevice& stream);

    // The "ItemEnabled" and "ItemState" form-file properties.
    TFcStreamedProperties WriteProperties() const;
    bool ReadProperty(const QString& name, const QVariant& value);
};

class TFcCheckList : public TFcTabbedListBox {
    Q_OBJECT
public:
    explicit TFcCheckList(QWidget* parent = nullptr,
                          std::unique_ptr<TFcSearchTimer> searchTimer = MakeSearchTimer());
    ~TFcCheckList() override;

    TFcListBoxItems& GetItems() override { return strings_; }
    TFcCheckListStrings& Items() { return strings_; }
    const TFcCheckListStrings& Items() const { return strings_; }
    // Items.Assign: states come along from another check list's items.
    void SetItems(const TFcCheckListStrings& value) { strings_.SetContents(value.Contents()); }

    bool ItemChecked(int index) const { return ItemState(index) == cbChecked; }
    void SetItemChecked(int index, bool value) { SetItemState(index, value ? cbChecked : cbUnchecked); }
    TCheckBoxState ItemState(int index) const { return strings_.GetItemState(index); }
    // No OnChanging or OnChange.
    virtual void SetItemState(int index, TCheckBoxState state);
    bool ItemEnabled(int index) const { return strings_.GetItemEnabled(index); }
    void SetItemEnabled(int index, bool value);
    bool ItemIsGroup(int index) const;

    int AddEx(const QString& text, bool checked, bool enabled);
    int AddGroup(const QString& text);
    void ItemToGroup(int index);
    void GroupToItem(int index);
    QString ItemCaption(int index) const;
    void CheckAll();
    void UncheckAll();
    // Checked items that are not headings.
    int ItemsChecked() const;
    int ItemGroupIndex(int index) const;
    bool ItemInsideGroup(int index) const { return ItemGroupIndex(index) != -1; }
    void CheckGroup(int groupIndex);
    void UncheckGroup(int groupIndex);
    void EnableGroup(int groupIndex);
    void DisableGroup(int groupIndex);
    void SetGroupState(int groupIndex, TCheckBoxState state);

    void LoadFromFile(const QString& path);
    void SaveToFile(const QString& path) const;
    void LoadFromStream(QIODevice& stream) { strings_.LoadFromStream(stream); }
    void SaveToStream(QIODevice& stream) const { strings_.SaveToStream(stream); }

    bool AllowGrayed() const { return allowGrayed_; }
    void SetAllowGrayed(bool value) { allowGrayed_ = value; }
    bool ToggleOnItemClick() const { return toggleOnItemClick_; }
    void SetToggleOnItemClick(bool value) { toggleOnItemClick_ = value; }
    // Six glyphs side by side: unchecked, checked, grayed, then the same
    // for a disabled item. Setting a non-empty strip turns UseCustomGlyphs on.
    const QImage& CustomGlyphs() const { return glyphs_.Image(); }
    void SetCustomGlyphs(const QImage& strip);
    bool UseCustomGlyphs() const { return glyphs_.InUse(); }
    void SetUseCustomGlyphs(bool value);
    TColor TransparentColor() const { return transparentColor_; }
    void SetTransparentColor(TColor value);
    TColor HighlightColor() const { return highlightColor_; }
    void SetHighlightColor(TColor value);
    TColor GroupColor() const { return groupColor_; }
    void SetGroupColor(TColor value);
    const QFont& GroupFont() const { return groupFont_; }
    void SetGroupFont(const QFont& value);
    bool UseGradients() const { return useGradients_; }
    void SetUseGradients(bool value);
    QSize GlyphSize() const { return glyphs_.CellSize(); }
    // The glyph area of an item: its first glyph width + 4 pixels.
    QRect GlyphRect(int index) const;

    // Toggles the selected item by the rules above.
    virtual void ToggleCheckState();

    std::function<void(QWidget*, int index, TCheckBoxState newState, bool& allowChange)> OnChanging;
    std::function<void(QWidget*, int index, TCheckBoxState newState)> OnChange;

    void PaintItem(QPainter& painter, int index, QRect rect, QStyle::State state) override;
    // Beside the glyph for an item, the whole row for a heading.
    QRect FocusRect(int index, const QRect& itemRect) const override;

protected:
    virtual bool CanChange(int index, TCheckBoxState newState);
    virtual void Change(int index, TCheckBoxState newState);
    virtual void UpdateItemHeight();
    virtual QImage SelectGlyph(int index) const;
    virtual void DrawGroup(QPainter& painter, int index, const QRect& rect, QStyle::State state);
    void DrawListItem(QPainter& painter, int index, const QRect& rect, QStyle::State state) override;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool GlyphAreaContains(int index, const QPoint& point) const;
    void ApplyToGroup(int groupIndex, const std::function<void(int)>& apply);

    TFcCheckListStrings strings_{this};
    bool allowGrayed_ = false;
    // Unchecked, checked, grayed, then the same for a disabled item.
    static constexpr int kCustomGlyphCells = 6;
    TFcGlyphStrip glyphs_;
    TColor transparentColor_;
    TColor highlightColor_;
    int pressedIndex_ = -1;
    bool toggleOnItemClick_ = false;
    bool togglePending_ = false;
    bool useGradients_ = true;
    TColor groupColor_;
    QFont groupFont_;
};

}  // namespace tw::controls
