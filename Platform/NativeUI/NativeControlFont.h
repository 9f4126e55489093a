#pragma once
// The font and colours that the layer's own views (controls, panels, tooltips) share.
#include <cairo.h>

typedef struct _PangoContext PangoContext;
typedef struct _PangoFont PangoFont;
typedef struct _PangoFontDescription PangoFontDescription;

namespace NativeUI {

// The description to lay a control's text out in: the font at its absolute size, or the
// controls' own "DejaVu Sans" 12 px without one. The caller frees it.
PangoFontDescription* NativeUIControlFontDescription(PangoFont* font);

// Keeps a reference to the font in the slot (anything but a PangoFont clears it) and lets the
// old one go; false when the slot already held it.
bool NativeUIKeepControlFont(PangoFont*& slot, void* font);

// The context the layer's views lay texts out in to measure them, outside drawing.
PangoContext* NativeUIMeasuringContext();

// The colour packed 0xRRGGBB as cairo's opaque source.
inline void NativeUISetSourceRGB(cairo_t* cairo, unsigned rgb)
{
    cairo_set_source_rgb(cairo, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
}

} // namespace NativeUI
