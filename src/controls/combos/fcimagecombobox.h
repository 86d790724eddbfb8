#pragma once
// TFcCustomImageComboBox: an owner-drawn list-only combo box whose entries
// carry an image (and an overlay) from a TFcImageList and an indent level, so
// that a hierarchy such as a path of folders shows with its icons. The
// entries may be filled lazily: just before an entry is drawn, GetItemData
// (OnGetItemData) may complete it.
//
//   auto* item = combo->AddItem("Documents", folderImage, 1);
//   combo->OnGetItemData = [](auto*, TFcImageComboBoxItem* item) { ... };
//
// The list indents an entry by ItemIndent pixels a level; the edit part never
// does. The combo box owns its entries: Delete and ClearItems report an entry
// to OnDeleteItem, then free it.

#include "controls/combos/fccombobox.h"

#include <QString>

namespace tw::controls {

class TFcCustomImageComboBox;
class TFcImageList;

class TFcImageComboBoxItem {
public:
    explicit TFcImageComboBoxItem(TFcCustomImageComboBox* owner) : owner_(owner) {}

    TFcCustomImageComboBox* Owner() const { return owner_; }
    // The entry's position when it was added.
    int Position() const { return position_; }
    int IndentLevel() const { return indentLevel_; }
    void SetIndentLevel(int value);
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int value);
    // Below 0: no overlay.
    int OverlayIndex() const { return overlayIndex_; }
    void SetOverlayIndex(int value);
    const QString& Caption() const { return caption_; }
    void SetCaption(const QString& value);

private:
    friend class TFcCustomImageComboBox;
    TFcCustomImageComboBox* owner_;
    int position_ = -1;
    int indentLevel_ = 0;
    int imageIndex_ = 0;
    int overlayIndex_ = -1;
    QString caption_;
};

class TFcCustomImageComboBox : public TFcCustomComboBox {
    Q_OBJECT
public:
    explicit TFcCustomImageComboBox(QWidget* parent = nullptr);
    ~TFcCustomImageComboBox() override;

    // The images; the list must outlive its use here.
    TFcImageList* Images() const { return images_; }
    void SetImages(TFcImageList* value);
    int ItemIndent() const { return itemIndent_; }
    void SetItemIndent(int value);
    bool AutoSizeHeight() const { return autoSizeHeight_; }
    void SetAutoSizeHeight(bool value);

    virtual TFcImageComboBoxItem* AddItem(const QString& caption, int imageIndex, int indentLevel);
    TFcImageComboBoxItem* GetImageComboBoxItem(int index) const;
    // The first entry whose caption equals text in any letter case.
    int IndexOf(const QString& text) const override;
    void ItemsBeginUpdate() { setUpdatesEnabled(false); }
    void ItemsEndUpdate();

    std::function<void(TFcCustomImageComboBox*, TFcImageComboBoxItem*)> OnGetItemData;
    // The entry is about to go; it is freed afterwards.
    std::function<void(TFcCustomImageComboBox*, TFcImageComboBoxItem*)> OnDeleteImageItem;

    // The entry changed: repaint it, and tell the list its caption.
    void ItemChanged(TFcImageComboBoxItem* item);

protected:
    virtual void GetItemData(TFcImageComboBoxItem* item);
    void DeleteItem(const QVariant& data) override;
    void DrawItem(QPainter& painter, int index, const QRect& rect, QStyle::State state, bool inEdit) override;
    // The item height from the font and the images.
    void AutoSize();
    void changeEvent(QEvent* event) override;

private:
    TFcImageList* images_ = nullptr;
    int itemIndent_ = 12;
    bool autoSizeHeight_ = true;
};

class TFcImageComboBox : public TFcCustomImageComboBox {
    Q_OBJECT
public:
    explicit TFcImageComboBox(QWidget* parent = nullptr) : TFcCustomImageComboBox(parent) {}
};

}  // namespace tw::controls
