#pragma once
// TFcFontComboBox: the font families of the system, each with a small glyph
// for its kind (TrueType, fixed pitch, both, printer, device), drawn plainly,
// in its own face or both; the fonts chosen last gather at the top of the
// list above a line; with ssFontPreview a panel beside the open list shows
// the font under the mouse at a large size.
//
// TFcPreviewFontPanel is that panel (the font list box uses it too), and
// DrawFontEntry the drawing both font lists share.

#include "controls/combos/fccombobox.h"
#include "controls/combos/fcfontfamilies.h"

#include <QFont>
#include <QPointer>
#include <QWidget>

#include <vector>

class QLineEdit;

namespace tw::controls {

// The styles a selected font takes.
enum TFontStyle { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned;

// The families the system has.
std::vector<TFcFontFamily> SystemFontFamilies();
// The 12 x 12 kind glyphs, on a see-through background.
QImage FontKindGlyph(TFcFontGlyph glyph);

// Draws a font entry: the glyph in the 24 pixels left of rect, the name as
// style says (in the edit part the name and sample style shows the name).
void DrawFontEntry(QPainter& painter, const QRect& rect, const QString& name, int pitchAndFamily,
                   TFcFontDevice device, TFcShowStyle style, bool inEdit, const QFont& controlFont,
                   const QColor& text, const QColor& line);

class TFcPreviewFontPanel : public QWidget {
    Q_OBJECT
public:
    explicit TFcPreviewFontPanel(QWidget* owner);

    int FontSize() const { return fontSize_; }
    void SetFontSize(int value);
    void SetFontName(const QString& family);
    QString FontName() const { return family_; }
    // The text and its alignment; an empty text shows the sample.
    void SetPreview(const QString& text, bool fromEdit);
    // The text as it fits the panel now.
    QString ShownText() const;
    bool LeftAligned() const { return fromEdit_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont PreviewFont() const;

    int fontSize_ = 36;
    QString family_;
    QString text_;
    bool fromEdit_ = false;
};

// The preview text an edit offers: its selection, else its first 10
// characters; the panel's own text without an edit.
QString PreviewTextFrom(const QLineEdit* edit, const QString& previewText, bool& fromEdit);

// What the font combo box and the font list box share: the families they
// list, how they draw them, the selected font and the preview panel. Derive
// from it after the Qt base.
class TFcFontChooser {
public:
    TFcFontDevice FontDevice() const { return device_; }
    void SetFontDevice(TFcFontDevice value);
    TFcFontType FontType() const { return type_; }
    void SetFontType(TFcFontType value);
    // The selected family; empty when none. Setting selects the exact name.
    virtual QString FontName() const = 0;
    virtual void SetFontName(const QString& value) = 0;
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

    // The selected font in FontSize and FontStyle; nullptr when none is
    // selected.
    const QFont* SelectedFont();
    void SetSelectedFont(const QFont& font);
    // The last index of the block of fonts chosen last (-1: none).
    int LastRecentIndex() const { return lastRecent_; }

    // Lists the families again, keeping the selected name.
    virtual void LoadFonts() = 0;

protected:
    TFcFontChooser(QWidget* owner, bool maintainMru);
    virtual ~TFcFontChooser() = default;

    // The families to list, as FontType and ShowSymbolFonts choose them.
    std::vector<TFcFontFamily> ListedFamilies() const;
    // Repaints the entries after a change of ShowStyle.
    virtual void RepaintEntries() = 0;
    void UpdatePreviewText();

    TFcFontDevice device_ = fdScreen;
    TFcShowStyle showStyle_ = ssFontName;
    bool maintainMru_;
    TFcPreviewFontPanel* preview_;
    int lastRecent_ = -1;

private:
    TFcFontType type_ = ftAll;
    int fontSize_ = 8;
    TFontStyles fontStyle_ = 0;
    bool showSymbolFonts_ = true;
    QPointer<QLineEdit> previewEdit_;
    QString previewText_;
    QFont selectedFont_;
};

class TFcFontComboBox : public TFcCustomComboBox, public TFcFontChooser {
    Q_OBJECT
public:
    explicit TFcFontComboBox(QWidget* parent = nullptr);
    ~TFcFontComboBox() override;

    QString FontName() const override;
    void SetFontName(const QString& value) override;
    void LoadFonts() override;

protected:
    void DropDown() override;
    void CloseUp() override;
    void DrawItem(QPainter& painter, int index, const QRect& rect, QStyle::State state, bool inEdit) override;
    void changeEvent(QEvent* event) override;
    void RepaintEntries() override { update(); }

private:
    void AddChosenToRecent();
};

}  // namespace tw::controls
