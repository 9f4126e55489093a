#include "Graphics/NativeFont.h"

#include "Graphics/CFontDescription.h"
#include "Graphics/TextHelpers.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <map>
#include <string>
#include <vector>

namespace Corvel::Graphics
{

namespace
{

// Our own fontconfig configuration and font map: application fonts registered here stay
// out of the host's fonts, and the host's changes stay out of ours. Pango font maps are
// not thread-safe, so every use goes through the lock.
struct CFontSystem
{
    std::mutex lock;
    FcConfig* config = nullptr;
    PangoFontMap* map = nullptr;
    PangoContext* context = nullptr;
    // Registrations per font file: every editor of the process registers its skin's
    // files, and one closing must not take the faces from the others.
    std::map<std::string, int> files;

    CFontSystem()
    {
        config = FcInitLoadConfigAndFonts();
        map = pango_cairo_font_map_new();
        if (config != nullptr)
            pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map), config);
        context = pango_font_map_create_context(map);
        pango_cairo_context_set_resolution(context, 72.0);
    }

    void ConfigChanged() { pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(map)); }
};

CFontSystem& FontSystem()
{
    // Kept for the life of the process: native fonts may be released from static
    // destructors after any exit handler of ours.
    static CFontSystem* system = new CFontSystem();
    return *system;
}

constexpr int kDefaultPointSize = 12;

PangoFont* LoadFont(const char* family, double points, bool italic, bool bold)
{
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, family);
    pango_font_description_set_size(description, static_cast<gint>(std::lround(points * PANGO_SCALE)));
    pango_font_description_set_style(description, italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_font_description_set_weight(description, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    CFontSystem& system = FontSystem();
    PangoFont* font;
    {
        std::lock_guard<std::mutex> guard(system.lock);
        font = pango_font_map_load_font(system.map, system.context, description);
    }
    pango_font_description_free(description);
    return font;
}

cairo_scaled_font_t* ScaledFontOf(PangoFont* font)
{
    if (font == nullptr || !PANGO_IS_CAIRO_FONT(font))
        return nullptr;
    std::lock_guard<std::mutex> guard(FontSystem().lock);
    return pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font));
}

} // namespace

PangoFont* CreateNativeFont(const IFontDescription& description)
{
    const char* name = description.GetName();
    if (!g_utf8_validate(name, -1, nullptr))
        return nullptr;
    int size = description.GetSize();
    if (size != 0 && !description.IsCharacterSize())
        size = CellHeightToPointSize(size);
    if (size <= 0)
        size = kDefaultPointSize;
    return LoadFont(name, size, description.IsItalic(), description.GetWeight() == 700);
}

void DescribeNativeFont(PangoFont* font, IFontDescription& description)
{
    description.SetUnderline(false);
    description.SetStrikeOut(false);
    description.SetQuality(2);
    description.SetName("");
    if (font == nullptr)
        return;
    PangoFontDescription* native;
    {
        std::lock_guard<std::mutex> guard(FontSystem().lock);
        native = pango_font_describe(font);
    }
    const char* family = pango_font_description_get_family(native);
    if (family != nullptr && IsAscii(family))
        description.SetName(family);
    const double points = static_cast<double>(pango_font_description_get_size(native)) / PANGO_SCALE;
    description.SetSize(static_cast<int>(points + 0.5), true);
    description.SetItalic(pango_font_description_get_style(native) != PANGO_STYLE_NORMAL);
    description.SetWeight(pango_font_description_get_weight(native) >= PANGO_WEIGHT_BOLD ? 700 : 400);
    pango_font_description_free(native);
}

PangoFont* GetSystemUIFont()
{
    static PangoFont* font = LoadFont("sans-serif", 13, false, false);
    return RetainNativeFontReference(font);
}

bool RegisterFontFile(const char* path)
{
    if (path == nullptr || *path == 0)
        return false;
    CFontSystem& system = FontSystem();
    std::lock_guard<std::mutex> guard(system.lock);
    const auto known = system.files.find(path);
    if (known != system.files.end())
    {
        ++known->second;
        return true;
    }
    if (system.config == nullptr ||
        !FcConfigAppFontAddFile(system.config, reinterpret_cast<const FcChar8*>(path)))
        return false;
    system.files.emplace(path, 1);
    system.ConfigChanged();
    return true;
}

void UnregisterFontFile(const char* path)
{
    if (path == nullptr)
        return;
    CFontSystem& system = FontSystem();
    std::lock_guard<std::mutex> guard(system.lock);
    const auto known = system.files.find(path);
    if (known == system.files.end() || --known->second > 0)
        return;
    system.files.erase(known);
    FcConfigAppFontClear(system.config);
    for (const auto& file : system.files)
        FcConfigAppFontAddFile(system.config, reinterpret_cast<const FcChar8*>(file.first.c_str()));
    system.ConfigChanged();
}

cairo_font_face_t* GetNativeFontFace(PangoFont* font)
{
    cairo_scaled_font_t* scaled = ScaledFontOf(font);
    return scaled != nullptr ? cairo_scaled_font_get_font_face(scaled) : nullptr;
}

double GetNativeFontPointSize(PangoFont* font)
{
    cairo_scaled_font_t* scaled = ScaledFontOf(font);
    if (scaled == nullptr)
        return 0;
    // At 72 per inch the font matrix is the point size on its diagonal.
    cairo_matrix_t matrix;
    cairo_scaled_font_get_font_matrix(scaled, &matrix);
    return matrix.yy;
}

PangoFont* RetainNativeFontReference(PangoFont* font)
{
    if (font != nullptr)
        g_object_ref(font);
    return font;
}

void ReleaseNativeFontReference(PangoFont* font)
{
    // The last reference takes the font out of the font map's caches.
    if (font == nullptr)
        return;
    std::lock_guard<std::mutex> guard(FontSystem().lock);
    g_object_unref(font);
}

} // namespace Corvel::Graphics
