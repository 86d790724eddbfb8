/*
 * Declares the frame controller, the settings block it keeps, the selector that names which
 * setting a push concerns, and the interface a control implements to handle changes itself. The
 * controller's own settings are also Qt properties, so it can be driven by name like the controls
 * it serves. Registered controls are held through QPointer, so a destroyed one reads as null
 * rather than dangling.
 */
#pragma once
// One set of frame settings shared by many controls: the controller pushes
// each setting into every registered control's property of the same name,
// through Qt's property system, so a control that does not publish a
// property is simply skipped. The settings can be kept in a TFcRegIniFile.

#include "controls/foundation/fccolor.h"
#include "controls/foundation/fctypes.h"

#include <QList>
#include <QObject>
#include <QPointer>

namespace tw::controls {

class TFcRegIniFile;

// Names the setting a push concerns: fpAll writes every setting to a control, and any other value
// writes only the one property it names.
enum TFcFrameProperty {
    fpAll,
    fpColor,
    fpFocusColor,
    fpDisabledColor,
    fpParentColor,
    fpFlatButtonColor,
    fpFlatButtons,
    fpFrameColor,
    fpHotColor,
    fpHotTrack,
    fpHotStyle,
    fpSides,
    fpStyle,
    fpVisible,
    fpPreference
};

// A control that re-reads the frame settings itself when told.
class IFcCustomFramingNotification {
public:
    virtual ~IFcCustomFramingNotification() = default;
    // Called in place of any property write, for every push that reaches the control.
    virtual void CustomFramingChanged() = 0;
};

// The frame settings of a framed control, with the defaults every framed
// control starts from; a frame controller keeps one set to push to them.
struct TFcFrameSettings {
    TColor Color = clWindow;
    TColor DisabledColor = clBtnFace;
    // Starts equal to Color, so SetColor keeps it following Color until it is set to something
    // else.
    TColor FocusColor = clWindow;
    TColor FrameColor = clBtnShadow;
    TColor FrameHotColor = clBtnShadow;
    TFrameStyle FrameHotStyle = fsFlatBold;
    bool FrameHotTrack = false;
    TSides FrameSides = kAllSides;
    TFrameStyle FrameStyle = fsFlat;
    bool FrameVisible = false;
    TFramingPreference FramingPreference = fpXPThemes;
};

// The Qt properties use int for the enumerations and the side set. Writes through them go to the
// private Value setters, which cast back to the real types.
class TFcFrameController : public QObject {
    Q_OBJECT
    Q_PROPERTY(uint Color READ Color WRITE SetColor)
    Q_PROPERTY(uint DisabledColor READ DisabledColor WRITE SetDisabledColor)
    Q_PROPERTY(uint FlatButtonColor READ FlatButtonColor WRITE SetFlatButtonColor)
    Q_PROPERTY(bool FlatButtons READ FlatButtons WRITE SetFlatButtons)
    Q_PROPERTY(uint FocusColor READ FocusColor WRITE SetFocusColor)
    Q_PROPERTY(uint FrameColor READ FrameColor WRITE SetFrameColor)
    Q_PROPERTY(uint FrameHotColor READ FrameHotColor WRITE SetFrameHotColor)
    Q_PROPERTY(int FrameHotStyle READ FrameHotStyle WRITE SetFrameHotStyleValue)
    Q_PROPERTY(bool FrameHotTrack READ FrameHotTrack WRITE SetFrameHotTrack)
    Q_PROPERTY(int FrameSides READ FrameSides WRITE SetFrameSidesValue)
    Q_PROPERTY(int FrameStyle READ FrameStyle WRITE SetFrameStyleValue)
    Q_PROPERTY(bool FrameVisible READ FrameVisible WRITE SetFrameVisible)
    Q_PROPERTY(int FramingPreference READ FramingPreference WRITE SetFramingPreferenceValue)
    Q_PROPERTY(bool ParentColor READ ParentColor WRITE SetParentColor)
public:
    explicit TFcFrameController(QObject* owner = nullptr);
    ~TFcFrameController() override;

    // Ignores null and duplicate controls, and pushes every setting to a new control at once.
    void AddControl(QObject* control);
    // Also drops the entries of controls already destroyed.
    void RemoveControl(QObject* control);
    int ControlCount() const { return static_cast<int>(controls_.size()); }
    // BeginUpdate and EndUpdate nest; only the EndUpdate that closes the last level pushes, and
    // always as fpAll.
    void BeginUpdate();
    void EndUpdate();
    void UpdateControls() { UpdateFrames(fpAll); }
    // Both are virtual, so a subclass can change how one control is written to, or which controls
    // a push reaches.
    virtual void UpdateControlFrame(QObject* control, TFcFrameProperty property);
    virtual void UpdateFrames(TFcFrameProperty property);
    // Reads / writes the settings in a section of RegIniFile; throws EFcError
    // without a RegIniFile.
    void Load(const QString& section);
    void Save(const QString& section);
    void Assign(const TFcFrameController& source);

    TColor Color() const { return frame_.Color; }
    void SetColor(TColor value);
    TColor DisabledColor() const { return frame_.DisabledColor; }
    void SetDisabledColor(TColor value);
    TColor FlatButtonColor() const { return flatButtonColor_; }
    void SetFlatButtonColor(TColor value);
    bool FlatButtons() const { return flatButtons_; }
    void SetFlatButtons(bool value);
    TColor FocusColor() const { return frame_.FocusColor; }
    void SetFocusColor(TColor value);
    TColor FrameColor() const { return frame_.FrameColor; }
    void SetFrameColor(TColor value);
    TColor FrameHotColor() const { return frame_.FrameHotColor; }
    void SetFrameHotColor(TColor value);
    TFrameStyle FrameHotStyle() const { return frame_.FrameHotStyle; }
    void SetFrameHotStyle(TFrameStyle value);
    bool FrameHotTrack() const { return frame_.FrameHotTrack; }
    void SetFrameHotTrack(bool value);
    TSides FrameSides() const { return frame_.FrameSides; }
    void SetFrameSides(TSides value);
    TFrameStyle FrameStyle() const { return frame_.FrameStyle; }
    void SetFrameStyle(TFrameStyle value);
    bool FrameVisible() const { return frame_.FrameVisible; }
    void SetFrameVisible(bool value);
    TFramingPreference FramingPreference() const { return frame_.FramingPreference; }
    void SetFramingPreference(TFramingPreference value);
    bool ParentColor() const { return parentColor_; }
    void SetParentColor(bool value);
    TFcRegIniFile* RegIniFile() const { return regIniFile_; }
    void SetRegIniFile(TFcRegIniFile* value);

private:
    void SetFrameHotStyleValue(int v) { SetFrameHotStyle(static_cast<TFrameStyle>(v)); }
    // Bits outside kAllSides are dropped before the setter sees them.
    void SetFrameSidesValue(int v) { SetFrameSides(static_cast<TSides>(v & kAllSides)); }
    void SetFrameStyleValue(int v) { SetFrameStyle(static_cast<TFrameStyle>(v)); }
    void SetFramingPreferenceValue(int v) { SetFramingPreference(static_cast<TFramingPreference>(v)); }

    TFcFrameSettings frame_;
    // These settings sit outside TFcFrameSettings; Assign copies them alongside frame_.
    TColor flatButtonColor_ = clBtnFace;
    bool flatButtons_ = true;
    bool parentColor_ = false;
    // Load and Save throw while this is null.
    QPointer<TFcRegIniFile> regIniFile_;
    // One entry per control, never duplicated; UpdateFrames skips entries that have gone null.
    QList<QPointer<QObject>> controls_;
    // Depth of open BeginUpdate calls; EndUpdate never leaves it below 0.
    int updateCount_ = 0;
};

}  // namespace tw::controls
