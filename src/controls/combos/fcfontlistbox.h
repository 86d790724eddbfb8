#pragma once
// TFcFontListBox: the font families in a framed list box, each with its kind
// glyph, drawn plainly, in its own face or both; optionally the fonts chosen
// last at the top above a line (AddFontToMRUList), and with ssFontPreview a
// panel beside the list that shows the pressed font at a large size.

#include "controls/combos/fcfontcombobox.h"
#include "controls/lists/fclistbox.h"

namespace tw::controls {

class TFcFontListBox : public TFcCustomListBox {
    Q_OBJECT
public:
    explicit TFcFontListBox(QWidget* parent = nullptr);
    ~TFcFontListBox() override;

    TFcFontDevice FontDevice() const { return device_; }
    void SetFontDevice(TFcFontDevice value);
    TFcFontType FontType() const { return type_; }
    void SetFontType(TFcFontType value);
    // The selected family; setting it selects that item, or none.
    QString FontName() const;
    void SetFontName(const QString& value);
    int FontSize() const { return fontSize_; }
    void SetFontSize(int value) { fontSize_ = value; }
    TFontStyles FontStyle() const { return fontStyle_; }
    void SetFontStyle(TFontStyles value) { fontStyle_ = value; }
    bool ShowSymbolFonts() const { return showSymbolFonts_; }
    void SetShowSymbolFonts(bool value);
    TFcShowStyle ShowStyle() const { return showStyle_; }
    void SetShowStyle(TFcShowStyle value);
    bool MaintainMRUFonts() const { return maintainMru_; }
    void SetMaintainMRUFonts(bool value) { maintainMru_ = value; }
    QLineEdit* PreviewEdit() const { return previewEdit_; }
    void SetPreviewEdit(QLineEdit* value) { previewEdit_ = value; }
    const QString& PreviewText() const { return previewText_; }
    void SetPreviewText(const QString& value) { previewText_ = value; }
    int PreviewFontSize() const { return preview_->FontSize(); }
    void SetPreviewFontSize(int value) { preview_->SetFontSize(value); }
    int PreviewWidth() const { return preview_->width(); }
    void SetPreviewWidth(int value) { preview_->resize(value, preview_->height()); }
    int PreviewHeight() const { return preview_->height(); }
    void SetPreviewHeight(int value) { preview_->resize(preview_->width(), value); }
    TFcPreviewFontPanel* PreviewPanel() const { return preview_; }

    const QFont* SelectedFont();
    void SetSelectedFont(const QFont& font);
    // With MaintainMRUFonts, the selected font goes to the top of the block
    // of fonts chosen last.
    void AddFontToMRUList();
    int LastRecentIndex() const { return lastRecent_; }
    void LoadFonts();

    void PaintItem(QPainter& painter, int index, QRect rect, QStyle::State state) override;
    void DrawItem(QPainter& painter, int index, const QRect& rect, QStyle::State state) override;

protected:
    void AdjustOwnerDrawRect(QRect& rect) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void UpdatePreviewText();

    TFcFontDevice device_ = fdScreen;
    TFcFontType type_ = ftAll;
    int fontSize_ = 8;
    TFontStyles fontStyle_ = 0;
    bool showSymbolFonts_ = true;
    TFcShowStyle showStyle_ = ssFontName;
    bool maintainMru_ = false;
    QPointer<QLineEdit> previewEdit_;
    QString previewText_;
    TFcPreviewFontPanel* preview_;
    QFont selectedFont_;
    int lastRecent_ = -1;
};

}  // namespace tw::controls
