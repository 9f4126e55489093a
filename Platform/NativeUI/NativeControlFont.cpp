/*
 * Wraps Pango and GObject calls so that callers get a usable font description even from a null
 * font, swap a counted font reference, and measure text through one context made on first use.
 */
#include "Platform/NativeUI/NativeControlFont.h"

#include <glib-object.h>
#include <pango/pangocairo.h>

namespace NativeUI {

PangoFontDescription* NativeUIControlFontDescription(PangoFont* font)
{
    if (font != nullptr)
        return pango_font_describe_with_absolute_size(font);
    PangoFontDescription* description = pango_font_description_from_string("DejaVu Sans");
    pango_font_description_set_absolute_size(description, 12 * PANGO_SCALE);
    return description;
}

bool NativeUIKeepControlFont(PangoFont*& slot, void* font)
{
    auto* pango = PANGO_IS_FONT(font) ? static_cast<PangoFont*>(font) : nullptr;
    if (pango == slot)
        return false;
    // The slot owns one reference. Clearing an empty slot has already returned false above.
    if (pango != nullptr)
        g_object_ref(pango);
    if (slot != nullptr)
        g_object_unref(slot);
    slot = pango;
    return true;
}

PangoContext* NativeUIMeasuringContext()
{
    static PangoContext* const context = pango_font_map_create_context(pango_cairo_font_map_get_default());
    return context;
}

} // namespace NativeUI
