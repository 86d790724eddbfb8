/*
 * Carries one TFcFrameController's settings into the controls registered with it, and keeps them
 * in a TFcRegIniFile section. Each setter stores its value, returns early when the value is
 * unchanged, and calls UpdateFrames with the property it touched. UpdateFrames walks the control
 * list, and UpdateControlFrame either writes that one property by name through Qt's meta-object
 * system or hands the whole change to the control's CustomFramingChanged. Between BeginUpdate and
 * EndUpdate these pushes are held back. The EndUpdate that brings the count to zero pushes
 * everything at once as fpAll, which Assign and Load use to batch their many fields into a single
 * pass.
 */
#include "controls/foundation/fcframecontroller.h"

#include "controls/foundation/fcreginifile.h"

#include <QMetaProperty>

namespace tw::controls {
namespace {

// Writes value into the control's property of that name when it has one.
void WriteIfPublished(QObject* control, const char* name, const QVariant& value)
{
    // indexOfProperty gives -1 for a name the control's class does not declare, so a control
    // without the setting is passed over silently. A read-only property is skipped as well, and a
    // value QMetaProperty::write cannot convert is dropped without notice because its result is
    // not checked.
    const int index = control->metaObject()->indexOfProperty(name);
    if (index < 0)
        return;
    const QMetaProperty property = control->metaObject()->property(index);
    if (property.isWritable())
        property.write(control, value);
}

// The sides go only into a property that is a set of an enumeration.
void WriteSides(QObject* control, TSides sides)
{
    // FrameSides is only written when the control declares it as a flag property; a plain int
    // property of that name gets nothing. The sides are masked to kAllSides before the write, so
    // bits beyond the four sides never reach the control.
    const int index = control->metaObject()->indexOfProperty("FrameSides");
    if (index < 0)
        return;
    const QMetaProperty property = control->metaObject()->property(index);
    if (!property.isWritable() || !property.isFlagType())
        return;
    QVariant value = property.read(control);
    value.setValue(static_cast<int>(sides & kAllSides));
    property.write(control, value);
}

}  // namespace

TFcFrameController::TFcFrameController(QObject* owner) : QObject(owner) {}
TFcFrameController::~TFcFrameController() = default;

// Objects that are not widgets are ignored. This is called directly by AddControl as well as
// through UpdateFrames, so it does not look at the update count itself.
void TFcFrameController::UpdateControlFrame(QObject* control, TFcFrameProperty property)
{
    if (!control || !control->isWidgetType())
        return;
    // A control that implements the notification interface gets only the callback, whatever the
    // property value, and none of its properties are written. The cross cast from QObject works
    // only when the control's dynamic type derives from both.
    if (auto* notified = dynamic_cast<IFcCustomFramingNotification*>(control)) {
        notified->CustomFramingChanged();
        return;
    }
    switch (property) {
    // The full push writes ParentColor before Color, and leaves Color out while ParentColor is on,
    // so a control taking its parent's colour is not handed the controller's own.
    case fpAll:
        WriteIfPublished(control, "ParentColor", parentColor_);
        if (!parentColor_)
            WriteIfPublished(control, "Color", frame_.Color);
        WriteIfPublished(control, "DisabledColor", frame_.DisabledColor);
        WriteIfPublished(control, "FocusColor", frame_.FocusColor);
        WriteIfPublished(control, "FlatButtonColor", flatButtonColor_);
        WriteIfPublished(control, "FlatButtons", flatButtons_);
        WriteIfPublished(control, "FrameColor", frame_.FrameColor);
        WriteIfPublished(control, "FrameHotColor", frame_.FrameHotColor);
        WriteIfPublished(control, "FrameHotTrack", frame_.FrameHotTrack);
        WriteIfPublished(control, "FrameHotStyle", static_cast<int>(frame_.FrameHotStyle));
        WriteSides(control, frame_.FrameSides);
        WriteIfPublished(control, "FrameStyle", static_cast<int>(frame_.FrameStyle));
        WriteIfPublished(control, "FrameVisible", frame_.FrameVisible);
        WriteIfPublished(control, "FramingPreference", static_cast<int>(frame_.FramingPreference));
        break;
    case fpColor: WriteIfPublished(control, "Color", frame_.Color); break;
    case fpFocusColor: WriteIfPublished(control, "FocusColor", frame_.FocusColor); break;
    case fpDisabledColor: WriteIfPublished(control, "DisabledColor", frame_.DisabledColor); break;
    case fpParentColor: WriteIfPublished(control, "ParentColor", parentColor_); break;
    case fpFlatButtonColor: WriteIfPublished(control, "FlatButtonColor", flatButtonColor_); break;
    case fpFlatButtons: WriteIfPublished(control, "FlatButtons", flatButtons_); break;
    case fpFrameColor: WriteIfPublished(control, "FrameColor", frame_.FrameColor); break;
    case fpHotColor: WriteIfPublished(control, "FrameHotColor", frame_.FrameHotColor); break;
    case fpHotTrack: WriteIfPublished(control, "FrameHotTrack", frame_.FrameHotTrack); break;
    case fpHotStyle:
        WriteIfPublished(control, "FrameHotStyle", static_cast<int>(frame_.FrameHotStyle));
        break;
    case fpSides: WriteSides(control, frame_.FrameSides); break;
    case fpStyle: WriteIfPublished(control, "FrameStyle", static_cast<int>(frame_.FrameStyle)); break;
    case fpVisible: WriteIfPublished(control, "FrameVisible", frame_.FrameVisible); break;
    case fpPreference:
        WriteIfPublished(control, "FramingPreference", static_cast<int>(frame_.FramingPreference));
        break;
    }
}

void TFcFrameController::UpdateFrames(TFcFrameProperty property)
{
    // Any open BeginUpdate suppresses the push entirely. The changed values wait in the fields and
    // reach the controls as one fpAll pass when EndUpdate closes the last level.
    if (updateCount_ >= 1)
        return;
    // RemoveControl, reached through the destroyed connection, edits controls_, hence the copy.
    // The QPointer test skips entries whose control has gone since the copy was made.
    const auto controls = controls_;  // a control may leave while it is updated
    for (const QPointer<QObject>& control : controls) {
        if (control)
            UpdateControlFrame(control, property);
    }
}

void TFcFrameController::BeginUpdate()
{
    ++updateCount_;
}

void TFcFrameController::EndUpdate()
{
    // Nested pairs count up and down: Begin, Begin, End leaves 1 and pushes nothing, and the
    // second End reaches 0 and pushes fpAll. An EndUpdate without a matching BeginUpdate would go
    // below zero, so the count is pinned back to 0 and the push still happens.
    --updateCount_;
    if (updateCount_ < 1) {
        updateCount_ = 0;
        UpdateFrames(fpAll);
    }
}

void TFcFrameController::AddControl(QObject* control)
{
    // Null and already registered controls are ignored, so adding twice duplicates neither the
    // entry nor the destroyed connection. A new control is connected so that it drops out of the
    // list when destroyed. It gets every setting at once, even inside BeginUpdate, because
    // UpdateControlFrame is called directly.
    if (!control)
        return;
    for (const QPointer<QObject>& c : controls_) {
        if (c == control)
            return;
    }
    controls_.append(control);
    connect(control, &QObject::destroyed, this, [this, control] { RemoveControl(control); });
    UpdateControlFrame(control, fpAll);
}

void TFcFrameController::RemoveControl(QObject* control)
{
    // Entries cleared by their control's destruction are swept out along with the named one. The
    // destroyed connections from control to this controller are cut, so a later destruction does
    // not call back in.
    controls_.removeIf([control](const QPointer<QObject>& c) { return c.isNull() || c == control; });
    if (control)
        disconnect(control, &QObject::destroyed, this, nullptr);
}

void TFcFrameController::SetColor(TColor value)
{
    // FocusColor follows Color while the two are equal. With both at clWindow, setting Color to
    // clYellow moves FocusColor to clYellow too; once FocusColor has been set to something else,
    // it stays. Only the fpColor push is made, so a control's own FocusColor is not written here.
    if (value == frame_.Color)
        return;
    if (frame_.FocusColor == frame_.Color)
        frame_.FocusColor = value;
    frame_.Color = value;
    parentColor_ = false;
    UpdateFrames(fpColor);
}

void TFcFrameController::SetParentColor(bool value)
{
    // Turning ParentColor off also pushes Color, since the full push left Color out while
    // ParentColor was on. Turning it on pushes only ParentColor.
    if (value == parentColor_)
        return;
    parentColor_ = value;
    UpdateFrames(fpParentColor);
    if (!value)
        UpdateFrames(fpColor);
}

// Each generated setter stores the value and pushes just its own property. It does nothing when
// the value is unchanged, so repeated sets cost no pass over the controls.
#define TW_FRAME_SETTER(Name, member, type, property)                                                        \
    void TFcFrameController::Name(type value)                                                                \
    {                                                                                                        \
        if (value == member)                                                                                 \
            return;                                                                                          \
        member = value;                                                                                      \
        UpdateFrames(property);                                                                              \
    }

TW_FRAME_SETTER(SetDisabledColor, frame_.DisabledColor, TColor, fpDisabledColor)
TW_FRAME_SETTER(SetFlatButtonColor, flatButtonColor_, TColor, fpFlatButtonColor)
TW_FRAME_SETTER(SetFlatButtons, flatButtons_, bool, fpFlatButtons)
TW_FRAME_SETTER(SetFocusColor, frame_.FocusColor, TColor, fpFocusColor)
TW_FRAME_SETTER(SetFrameColor, frame_.FrameColor, TColor, fpFrameColor)
TW_FRAME_SETTER(SetFrameHotColor, frame_.FrameHotColor, TColor, fpHotColor)
TW_FRAME_SETTER(SetFrameHotStyle, frame_.FrameHotStyle, TFrameStyle, fpHotStyle)
TW_FRAME_SETTER(SetFrameSides, frame_.FrameSides, TSides, fpSides)
TW_FRAME_SETTER(SetFrameStyle, frame_.FrameStyle, TFrameStyle, fpStyle)
TW_FRAME_SETTER(SetFrameVisible, frame_.FrameVisible, bool, fpVisible)
TW_FRAME_SETTER(SetFramingPreference, frame_.FramingPreference, TFramingPreference, fpPreference)
#undef TW_FRAME_SETTER

void TFcFrameController::SetFrameHotTrack(bool value)
{
    // Switching hot tracking on forces the frame visible with all four sides, each through its
    // setter. Outside an update that can mean up to three separate passes over the controls.
    // Switching it off leaves visibility and sides as they are.
    if (value == frame_.FrameHotTrack)
        return;
    frame_.FrameHotTrack = value;
    if (value) {
        SetFrameVisible(true);
        SetFrameSides(kAllSides);
    }
    UpdateFrames(fpHotTrack);
}

void TFcFrameController::SetRegIniFile(TFcRegIniFile* value)
{
    // QPointer: cleared by itself when the store is destroyed.
    regIniFile_ = value;
}

void TFcFrameController::Assign(const TFcFrameController& source)
{
    // Copies only the settings, not the control list or the store. It writes the fields directly,
    // so SetColor's FocusColor rule is not applied, and the Begin/End pair turns the copy into a
    // single fpAll push.
    BeginUpdate();
    frame_ = source.frame_;
    flatButtonColor_ = source.flatButtonColor_;
    flatButtons_ = source.flatButtons_;
    parentColor_ = source.parentColor_;
    EndUpdate();
}

void TFcFrameController::Load(const QString& section)
{
    // Without a store the call throws before any field changes.
    if (!regIniFile_)
        throw EFcError(sFcCannotLoadCustomFraming);
    TFcRegIniFile& f = *regIniFile_;
    // Each read passes its own default, and these are Load's own. For example, DisabledColor gets
    // clWindow here, where TFcFrameSettings starts with clBtnFace.
    const auto color = [&](const char* name, TColor def) {
        return static_cast<TColor>(f.ReadInteger(section, QString::fromLatin1(name), static_cast<int>(def)));
    };
    BeginUpdate();
    frame_.Color = color("Color", clWindow);
    flatButtonColor_ = color("FlatButtonColor", clBtnFace);
    flatButtons_ = f.ReadBool(section, QStringLiteral("FlatButtons"), true);
    frame_.DisabledColor = color("DisabledColor", clWindow);
    frame_.FocusColor = color("FocusColor", clWindow);
    frame_.FrameColor = color("FrameColor", clBtnShadow);
    frame_.FrameHotColor = color("FrameHotColor", clBtnShadow);
    frame_.FrameHotStyle =
        static_cast<TFrameStyle>(f.ReadInteger(section, QStringLiteral("FrameHotStyle"), fsFlatBold));
    frame_.FrameHotTrack = f.ReadBool(section, QStringLiteral("FrameHotTrack"), false);
    // Sides are rebuilt from nothing, one boolean key per side, each with true as its default.
    // sideNames is indexed by the side's value from sdLeft to sdBottom, so its order must match
    // that enumeration.
    frame_.FrameSides = 0;
    static const char* sideNames[] = {"FrameSides_Left", "FrameSides_Top", "FrameSides_Right",
                                      "FrameSides_Bottom"};
    for (int side = sdLeft; side <= sdBottom; ++side) {
        if (f.ReadBool(section, QString::fromLatin1(sideNames[side]), true))
            frame_.FrameSides |= SideBit(static_cast<TSide>(side));
    }
    frame_.FrameStyle =
        static_cast<TFrameStyle>(f.ReadInteger(section, QStringLiteral("FrameStyle"), fsFlat));
    frame_.FrameVisible = f.ReadBool(section, QStringLiteral("FrameVisible"), false);
    frame_.FramingPreference = static_cast<TFramingPreference>(
        f.ReadInteger(section, QStringLiteral("FramingPreference"), fpXPThemes));
    EndUpdate();
}

void TFcFrameController::Save(const QString& section)
{
    // Writes the same keys Load reads, colours as integers and each side as its own boolean, then
    // calls UpdateFile on the store; Load makes no such call.
    if (!regIniFile_)
        throw EFcError(sFcCannotSaveCustomFraming);
    TFcRegIniFile& f = *regIniFile_;
    const auto color = [&](const char* name, TColor value) {
        f.WriteInteger(section, QString::fromLatin1(name), static_cast<int>(value));
    };
    color("Color", frame_.Color);
    color("FlatButtonColor", flatButtonColor_);
    f.WriteBool(section, QStringLiteral("FlatButtons"), flatButtons_);
    color("DisabledColor", frame_.DisabledColor);
    color("FocusColor", frame_.FocusColor);
    color("FrameColor", frame_.FrameColor);
    color("FrameHotColor", frame_.FrameHotColor);
    f.WriteInteger(section, QStringLiteral("FrameHotStyle"), frame_.FrameHotStyle);
    f.WriteBool(section, QStringLiteral("FrameHotTrack"), frame_.FrameHotTrack);
    f.WriteBool(section, QStringLiteral("FrameSides_Left"), HasSide(frame_.FrameSides, sdLeft));
    f.WriteBool(section, QStringLiteral("FrameSides_Top"), HasSide(frame_.FrameSides, sdTop));
    f.WriteBool(section, QStringLiteral("FrameSides_Right"), HasSide(frame_.FrameSides, sdRight));
    f.WriteBool(section, QStringLiteral("FrameSides_Bottom"), HasSide(frame_.FrameSides, sdBottom));
    f.WriteInteger(section, QStringLiteral("FrameStyle"), frame_.FrameStyle);
    f.WriteBool(section, QStringLiteral("FrameVisible"), frame_.FrameVisible);
    f.WriteInteger(section, QStringLiteral("FramingPreference"), frame_.FramingPreference);
    f.UpdateFile();
}

}  // namespace tw::controls
