#pragma once

#include <cairo.h>

typedef struct _PangoFont PangoFont;

// Native fonts are Pango fonts of our own font map (fontconfig and FreeType), laid out
// at 72 per inch so that a point is one user unit. A surface selects a native font by
// its cairo face (GetNativeFontFace) at its size (GetNativeFontPointSize).
namespace Corvel::Graphics
{

class IFontDescription;

// A new reference (the caller releases it with ReleaseNativeFontReference), or null when
// the name is not UTF-8. Size 0 gives the font system's default of 12 points; a cell
// height is converted to a character size. Italic and a weight of exactly 700 become the
// italic style and the bold weight.
PangoFont* CreateNativeFont(const IFontDescription& description);

// Underline and the second style flag off, quality 2, the family name when it is ASCII
// (else the empty name), the size rounded to whole points as a character size, italic
// from the style, 700 for a bold or heavier weight, else 400.
void DescribeNativeFont(PangoFont* font, IFontDescription& description);

// "sans-serif" at 13 points, a new reference for the caller.
PangoFont* GetSystemUIFont();

// Counts a registration of the file (by its path text); the first adds it to our
// fontconfig set of application fonts. False, and nothing counted, when the path is null
// or empty or fontconfig takes no font from it. Thread-safe.
bool RegisterFontFile(const char* path);
// Takes one registration back; the last one removes the file's fonts. Fontconfig removes
// no application font on its own: the set is rebuilt from the other files. A path not
// registered is ignored. Thread-safe.
void UnregisterFontFile(const char* path);

// The cairo face of the native font, kept alive by the font; null for null.
cairo_font_face_t* GetNativeFontFace(PangoFont* font);
// The size to give the face in user units (the point size); 0 for null.
double GetNativeFontPointSize(PangoFont* font);

PangoFont* RetainNativeFontReference(PangoFont* font);
void ReleaseNativeFontReference(PangoFont* font);

} // namespace Corvel::Graphics
