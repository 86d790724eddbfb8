#pragma once
// TFcFontListBox: the font families in a framed list box, each with its kind
// glyph, drawn plainly, in its own face or both; optionally the fonts chosen
// last at the top above a line (AddFontToMRUList), and with ssFontPreview a
// panel beside the list that shows the pressed font at a large size.

#include "controls/combos/fcfontcombobox.h"
#include "controls/lists/fclistbox.h"

namespace tw::controls {

class TFcFontListBox : public TFcCustomListBox, public TFcFontChooser {
    Q_OBJECT
public:
    explicit TFcFontListBox(QWidget* parent = nullptr);
    ~TFcFontListBox() override;

    // Setting a name that is not listed selects none.
    QString FontName() const override;
    void SetFontName(const QString& value) override;
    // With MaintainMRUFonts, the selected font goes to the top of the block
    // of fonts chosen last.
    void AddFontToMRUList();
    void LoadFonts() override;

    void PaintItem(QPainter& painter, int index, QRect rect, QStyle::State state) override;
    void DrawItem(QPainter& painter, int index, const QRect& rect, QStyle::State state) override;

protected:
    void AdjustOwnerDrawRect(QRect& rect) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void RepaintEntries() override { viewport()->update(); }
};

}  // namespace tw::controls
