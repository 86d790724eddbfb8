/*
 * Chooses which families a font list shows and which kind glyph each gets, from plain family
 * records with no widget involved.
 */
#include "controls/combos/fcfontfamilies.h"

#include <algorithm>

namespace tw::controls {

std::vector<TFcFontFamily> FilterFontFamilies(std::vector<TFcFontFamily> families, TFcFontType type,
                                              bool showSymbolFonts)
{
    // Symbol-only families are dropped first when hidden; ftPrinter keeps exactly what ftTrueType
    // keeps.
    const auto drop = [&](const TFcFontFamily& f) {
        if (f.symbol && !showSymbolFonts)
            return true;
        switch (type) {
        case ftTrueType:
        case ftPrinter:
            return !f.scalable;
        case ftFixedPitch:
            return !f.fixedPitch;
        case ftAll:
            break;
        }
        return false;
    };
    families.erase(std::remove_if(families.begin(), families.end(), drop), families.end());
    // Case-insensitive and stable, so names equal apart from case keep the database's order.
    std::stable_sort(families.begin(), families.end(), [](const TFcFontFamily& a, const TFcFontFamily& b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    return families;
}

TFcFontGlyph FontGlyphFor(int pitchAndFamily, TFcFontDevice device)
{
    // Value 4 means TrueType with the variable bit clear, giving fgTrueTypeFixed; 5 gives
    // fgTrueType, 0 gives fgFixedPitch, and 1 gives fgPrinter or fgDevice by device.
    const bool trueType = pitchAndFamily & kTrueTypeBit;
    const bool fixed = !(pitchAndFamily & kVariablePitchBit);
    if (trueType && fixed)
        return fgTrueTypeFixed;
    if (trueType)
        return fgTrueType;
    if (fixed)
        return fgFixedPitch;
    return device == fdPrinter ? fgPrinter : fgDevice;
}

}  // namespace tw::controls
