#pragma once

// Enumerations and identifiers of the drawing-surface interfaces. The values follow
// cairo's numbering, so the surface passes them on unchanged.
namespace Corvel::Graphics
{

enum PatternExtend
{
    kExtendNone = 0,
    kExtendRepeat = 1,
    kExtendReflect = 2,
    kExtendPad = 3
};

enum PatternFilter
{
    kFilterFast = 0,
    kFilterGood = 1,
    kFilterBest = 2,
    kFilterNearest = 3,
    kFilterBilinear = 4,
    kFilterGaussian = 5
};

enum FontSlant
{
    kFontSlantNormal = 0,
    kFontSlantItalic = 1
};

enum FontWeight
{
    kFontWeightNormal = 0,
    kFontWeightBold = 1
};

enum TextExtentMode
{
    kTextBoundaries = 0,       // the ink box of the glyphs
    kTextAsTypographicLine = 1 // vertically the font's ascent plus descent
};

// Every cairo operator value is accepted; these are the named ones.
enum BlendMode
{
    kDrawOpOver = 2,
    kDrawOpXor = 11,
    kDrawOpAdd = 12,
    kDrawOpMultiply = 14,
    kDrawOpDifference = 23
};

enum AntialiasMode
{
    kAntialiasDefault = 0,
    kAntialiasNone = 1,
    kAntialiasGray = 2,
    kAntialiasSubpixel = 3,
    kAntialiasFast = 4,
    kAntialiasGood = 5,
    kAntialiasBest = 6
};

enum FillRule
{
    kFillRuleWinding = 0,
    kFillRuleEvenOdd = 1
};

enum LineCap
{
    kLineCapButt = 0,
    kLineCapRound = 1,
    kLineCapSquare = 2
};

enum LineJoin
{
    kLineJoinMiter = 0,
    kLineJoinRound = 1,
    kLineJoinBevel = 2
};

// Identifiers a surface answers through GetInterface.
inline constexpr const char* kCairoContextInterfaceID = "{EFF15238-B378-4259-BF2A-958202B7F8A2}";
inline constexpr const char* kNativeContextInterfaceID = "{C2CE2AC1-241E-42EF-8AE6-A24463B7B392}";
inline constexpr const char* kBitmapInterfaceID = "{B7124001-4058-4C35-8760-A88EF7DA49C8}";

} // namespace Corvel::Graphics
