#pragma once
// The 3-D text look of a caption (raised, recessed or shadowed, in which
// colours) as the push buttons, the glyph buttons and the choice groups that
// hand it to their items offer it. Derive from TFcTextLookProperties after
// the control base; TextLookChanged repaints or re-lays out.

#include "controls/foundation/fccolor.h"
#include "controls/foundation/fctypes.h"

namespace tw::controls {

struct TFcTextLook {
    TTextStyle Style = tsNormal;
    // Raised and recessed text without the shadow side.
    bool Light = false;
    TColor Highlight = clBtnHighlight;
    TColor Shadow = clBtnShadow;
    int ShadowDepth = 2;

    bool operator==(const TFcTextLook&) const = default;
};

class TFcTextLookProperties {
public:
    bool LightTextStyle() const { return look_.Light; }
    void SetLightTextStyle(bool value) { Set(&TFcTextLook::Light, value); }
    TTextStyle TextStyle() const { return look_.Style; }
    void SetTextStyle(TTextStyle value) { Set(&TFcTextLook::Style, value); }
    TColor TextHighlightColor() const { return look_.Highlight; }
    void SetTextHighlightColor(TColor value) { Set(&TFcTextLook::Highlight, value); }
    TColor TextShadowColor() const { return look_.Shadow; }
    void SetTextShadowColor(TColor value) { Set(&TFcTextLook::Shadow, value); }
    int TextShadowDepth() const { return look_.ShadowDepth; }
    void SetTextShadowDepth(int value) { Set(&TFcTextLook::ShadowDepth, value); }
    const TFcTextLook& TextLook() const { return look_; }
    void SetTextLook(const TFcTextLook& value)
    {
        if (value == look_)
            return;
        look_ = value;
        TextLookChanged();
    }

protected:
    virtual ~TFcTextLookProperties() = default;
    virtual void TextLookChanged() = 0;

private:
    template <typename T>
    void Set(T TFcTextLook::*part, T value)
    {
        if (look_.*part == value)
            return;
        look_.*part = value;
        TextLookChanged();
    }

    TFcTextLook look_;
};

}  // namespace tw::controls
