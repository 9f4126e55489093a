/*
 * Adds text drawing and measuring to the cairo test surface, and logs the calls it overrides
 * before passing them on. Text is composed into one shared buffer, and the result goes to cairo
 * for showing or measuring, while the list of texts keeps the uncomposed strings. The font facet
 * works on the owner's context and buffer, so a font selected through it affects both later
 * measuring and later writing. A font must therefore be set before the text that depends on it.
 */
#pragma once

#include "CairoTestSurface.h"

#include "Graphics/IDrawFont.h"
#include "Graphics/IFont.h"
#include "Graphics/IFontDescription.h"
#include "Graphics/NativeFont.h"
#include "Graphics/TextHelpers.h"

#include <cairo.h>

#include <cmath>
#include <numbers>

namespace CorvelTest
{

// The cairo test surface with text: fonts are selected the way the drawing surface
// selects native fonts (their cairo face at their point size), texts are composed before
// cairo sees them, and transforms and the current point reach cairo. Every call is still
// recorded. It answers the cairo and native context identifiers with its cairo context.
class CairoTextTestSurface : public CairoTestSurface
{
public:
    explicit CairoTextTestSurface(cairo_t* cairo) : CairoTestSurface(cairo), m_FontFacet(*this) {}

    static Corvel::Graphics::IDrawSurface* Make(cairo_t* cairo) { return new CairoTextTestSurface(cairo); }
    [[nodiscard]] static CDrawSurfaceMakerScope Install() { return CDrawSurfaceMakerScope(&Make); }

    // The texts that reached cairo, as given to the surface.
    std::vector<std::string> texts;

    // Identifiers are compared by content, not by address. The context is lent without an added
    // reference, so the receiver must not destroy it; a null or different identifier gives null.
    void* GetInterface(const char* id) override
    {
        if (id != nullptr && (std::string(id) == Corvel::Graphics::kCairoContextInterfaceID ||
                              std::string(id) == Corvel::Graphics::kNativeContextInterfaceID))
            return GetCairo();
        return nullptr;
    }

    Corvel::Graphics::IDrawFont& GetFont() override { return m_FontFacet; }

    // Needs a non-null text, since a string is built from it. The glyphs start at cairo's current
    // point, which MoveTo sets and cairo advances past the text afterwards.
    void WriteText(const char* text) override
    {
        RecordingDrawSurface::WriteText(text);
        texts.emplace_back(text);
        cairo_show_text(GetCairo(), Corvel::Graphics::ComposeTextInto(m_Composed, text));
    }
    void MoveTo(double x, double y) override
    {
        Log("MoveTo", {x, y});
        cairo_move_to(GetCairo(), x, y);
    }
    // The base version draws without logging, so the entry is made here and the base is then
    // called by name. The same holds for Scale, SaveState, RestoreState and Paint.
    void Translate(double x, double y) override
    {
        Log("Translate", {x, y});
        CairoTestSurface::Translate(x, y);
    }
    void Scale(double sx, double sy) override
    {
        Log("Scale", {sx, sy});
        CairoTestSurface::Scale(sx, sy);
    }
    void Rotate(double degrees) override
    {
        Log("Rotate", {degrees});
        // Cairo takes radians: 90 degrees becomes pi / 2.
        cairo_rotate(GetCairo(), degrees * std::numbers::pi / 180);
    }
    void SaveState() override
    {
        Log("SaveState");
        CairoTestSurface::SaveState();
    }
    void RestoreState() override
    {
        Log("RestoreState");
        CairoTestSurface::RestoreState();
    }
    void Paint() override
    {
        Log("Paint");
        CairoTestSurface::Paint();
    }

private:
    class FontFacet : public Corvel::Graphics::IDrawFont
    {
    public:
        explicit FontFacet(CairoTextTestSurface& owner) : m_Owner(owner) {}

        Corvel::Geometry::Rectangle<double> GetTextExtents(const char* text,
                                                           Corvel::Graphics::TextExtentMode mode) override
        {
            // Measured texts join the same list as written ones, so measuring and then writing a
            // text leaves two entries. A null text is listed as empty.
            m_Owner.texts.emplace_back(text != nullptr ? text : "");
            cairo_t* cr = m_Owner.GetCairo();
            cairo_text_extents_t ink;
            cairo_text_extents(cr, Corvel::Graphics::ComposeTextInto(m_Owner.m_Composed, text), &ink);
            // The box always includes the origin. A bearing of -2 with an advance of 10 gives x -2
            // and width 12; a bearing of 3 gives x 0 and width 10.
            const double x = std::min(ink.x_bearing, 0.0);
            const double width = std::max(-ink.x_bearing, 0.0) + ink.x_advance;
            // This mode takes its vertical extent from the ink, so it varies with the letters; the
            // other takes it from the font.
            if (mode == Corvel::Graphics::kTextBoundaries)
                return {x, ink.y_bearing, width, ink.height};
            cairo_font_extents_t line;
            cairo_font_extents(cr, &line);
            // The baseline is at y 0 and y grows downwards: ascent 12 and descent 4 give y -12 and
            // height 16, whatever the text.
            return {x, -line.ascent, width, line.ascent + line.descent};
        }
        std::pair<double, double> GetTextSize(const char* text, Corvel::Graphics::TextExtentMode mode) override
        {
            const auto extents = GetTextExtents(text, mode);
            return {extents.width, extents.height};
        }
        void SelectFontFace(const char* family, Corvel::Graphics::FontSlant slant,
                            Corvel::Graphics::FontWeight weight) override
        {
            cairo_select_font_face(m_Owner.GetCairo(), family, static_cast<cairo_font_slant_t>(slant),
                                   static_cast<cairo_font_weight_t>(weight));
        }
        void SetFontSize(double size) override { cairo_set_font_size(m_Owner.GetCairo(), size); }
        // With no description to ask, quality 2 selects subpixel antialiasing from the table in
        // Apply.
        void SetNativeFont(PangoFont* font) override { Apply(font, 2, nullptr); }
        void SetFont(const Corvel::Graphics::IFont* font) override
        {
            if (font == nullptr)
            {
                // A null face makes cairo return to its default face; size and font options stay
                // as they are.
                cairo_set_font_face(m_Owner.GetCairo(), nullptr);
                return;
            }
            Apply(font->GetNativeFont(), font->GetDescription().GetQuality(), &font->GetDescription());
        }

    private:
        // Uses the native font if there is one and otherwise the description, so past the first
        // check at least one of them is non-null.
        void Apply(PangoFont* native, int quality, const Corvel::Graphics::IFontDescription* description)
        {
            cairo_t* cr = m_Owner.GetCairo();
            if (native == nullptr && description == nullptr)
            {
                cairo_set_font_face(cr, nullptr);
                return;
            }
            cairo_font_options_t* options = cairo_font_options_create();
            // Starts from the context's current options, so that only the antialiasing changes and
            // other settings survive.
            cairo_get_font_options(cr, options);
            static const cairo_antialias_t kModes[] = {CAIRO_ANTIALIAS_SUBPIXEL, CAIRO_ANTIALIAS_GRAY,
                                                       CAIRO_ANTIALIAS_SUBPIXEL, CAIRO_ANTIALIAS_NONE};
            // The range check guards the table index; a quality outside 0 to 3 keeps the current
            // antialiasing.
            if (quality >= 0 && quality <= 3)
                cairo_font_options_set_antialias(options, kModes[quality]);
            cairo_set_font_options(cr, options);
            // Cairo has copied the options into the context, so this copy is released here, before
            // the early returns below.
            cairo_font_options_destroy(options);
            if (native == nullptr)
            {
                // Weight is reduced to two steps: 400 is still normal and 401 is bold.
                SelectFontFace(description->GetName(),
                               description->IsItalic() ? Corvel::Graphics::kFontSlantItalic
                                                       : Corvel::Graphics::kFontSlantNormal,
                               description->GetWeight() > 400 ? Corvel::Graphics::kFontWeightBold
                                                              : Corvel::Graphics::kFontWeightNormal);
                return;
            }
            cairo_font_face_t* face = Corvel::Graphics::GetNativeFontFace(native);
            // Without a face the previous face and size remain, although the new antialiasing is
            // already set.
            if (face == nullptr)
                return;
            cairo_set_font_face(cr, face);
            // A cairo face carries no size, so the size has to be set separately.
            cairo_set_font_size(cr, Corvel::Graphics::GetNativeFontPointSize(native));
        }

        CairoTextTestSurface& m_Owner;
    };

    // Shared by writing and measuring, so each composition replaces the previous one.
    Corvel::Graphics::CComposedText m_Composed;
    FontFacet m_FontFacet;
};

} // namespace CorvelTest
