#pragma once
// TFcColorComboBox: a list of colours, each a swatch with its name: an
// optional "Default" entry, the 16 standard colours, optionally the 25 system
// colours and an optional "Custom" entry that opens the colour dialog when
// the list closes on it. The names come from a TFcColorNames table the
// program may change; the dialog's custom colours can be kept in a settings
// store.

#include "controls/combos/fccolornames.h"
#include "controls/combos/fccombobox.h"

#include <QPointer>

#include <optional>

namespace tw::controls {

class TFcRegIniFile;

class TFcColorComboBox : public TFcCustomComboBox {
    Q_OBJECT
public:
    explicit TFcColorComboBox(QWidget* parent = nullptr);
    ~TFcColorComboBox() override;

    TFcColorNames& ColorNames() { return names_; }
    void SetColorNames(const TFcColorNames& value) { names_.Assign(value); }
    TColor CustomColor() const { return customColor_; }
    void SetCustomColor(TColor value);
    // The dialog's custom colours, "name=RRGGBB" lines.
    const QStringList& CustomColors() const { return customColors_; }
    void SetCustomColors(const QStringList& value);
    TColor DefaultColor() const { return defaultColor_; }
    void SetDefaultColor(TColor value);
    TFcRegIniFile* RegIniFile() const { return regIniFile_; }
    void SetRegIniFile(TFcRegIniFile* value) { regIniFile_ = value; }
    // The selected entry's colour, DefaultColor when none is selected.
    TColor SelectedColor() const;
    // Selects the first entry of that colour; a colour no entry has becomes
    // the custom colour and the last entry is selected.
    void SetSelectedColor(TColor value);
    bool ShowColorNames() const { return showColorNames_; }
    void SetShowColorNames(bool value);
    bool ShowCustomColor() const { return names_.HasCustom; }
    void SetShowCustomColor(bool value);
    bool ShowDefaultColor() const { return names_.HasDefault; }
    void SetShowDefaultColor(bool value);
    bool ShowSysColors() const { return names_.HasSysColors; }
    void SetShowSysColors(bool value);
    TColor ColorOf(int index) const;

    void LoadCustomColors(const QString& section);
    void SaveCustomColors(const QString& section);

    // The colour dialog: the colour to start from and the custom colours it
    // may change; the colour taken, none when cancelled. Tests replace it.
    std::function<std::optional<TColor>(TColor initial, QStringList& customColors)> ColorDialog;

protected:
    void CloseUp() override;
    void SelEndOk() override;
    void SelEndCancel() override;
    void DrawItem(QPainter& painter, int index, const QRect& rect, QStyle::State state, bool inEdit) override;
    void changeEvent(QEvent* event) override;

private:
    // Fills the list again from the table, keeping the selected entry.
    void Rebuild();
    std::optional<TColor> RunColorDialog(TColor initial, QStringList& customColors);

    TFcColorNames names_;
    TColor customColor_ = clBlack;
    TColor defaultColor_ = clBlack;
    QStringList customColors_;
    QPointer<TFcRegIniFile> regIniFile_;
    bool showColorNames_ = true;
    bool cancelled_ = false;
};

}  // namespace tw::controls
