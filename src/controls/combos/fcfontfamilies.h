#pragma once
// The font lists' choice of families, apart from any window: which families
// a font combo box or font list box lists, and the kind glyph each gets.

#include <QString>

#include <vector>

namespace tw::controls {

enum TFcFontDevice { fdScreen, fdPrinter };
enum TFcFontType { ftAll, ftTrueType, ftFixedPitch, ftPrinter };
enum TFcShowStyle { ssFontName, ssFontSample, ssFontNameAndSample, ssFontPreview };
enum TFcFontGlyph { fgTrueType, fgFixedPitch, fgTrueTypeFixed, fgPrinter, fgDevice };

// The bits of a family's pitch-and-family value the lists read.
inline constexpr int kVariablePitchBit = 1;
inline constexpr int kTrueTypeBit = 4;

struct TFcFontFamily {
    QString name;
    // Outline fonts count as TrueType.
    bool scalable = false;
    bool fixedPitch = false;
    // The family writes only symbols.
    bool symbol = false;

    int PitchAndFamily() const { return (fixedPitch ? 0 : kVariablePitchBit) | (scalable ? kTrueTypeBit : 0); }
};

// The families to list, sorted by name. ftPrinter lists the scalable ones,
// as ftTrueType does; every device lists the screen's families.
std::vector<TFcFontFamily> FilterFontFamilies(std::vector<TFcFontFamily> families, TFcFontType type,
                                              bool showSymbolFonts);

TFcFontGlyph FontGlyphFor(int pitchAndFamily, TFcFontDevice device);

// The preview's sample and its shorter forms, longest first.
inline constexpr const char* kPreviewSamples[] = {"AaBbYyZz", "AaBbYyZ", "AaBbYy"};

}  // namespace tw::controls
