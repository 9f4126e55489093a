// A skin canvas's render script calling the drawing library with hostile values:
// coordinates, angles, sizes, scales and font sizes that are huge, tiny, negative,
// infinite or not numbers, transforms that cannot be undone, unbalanced saves and
// restores, bitmaps of any size and enumeration values out of range. Whatever the
// script does, the host keeps running, nothing leaks, the cairo context stays usable
// and what is drawn after the canvas still appears.
//
// Input: a sequence of operations, each one byte naming it and then one byte for each
// of its numbers in order (an index into a table of hostile values). The script is
// built from them, so that every input compiles.

#include "Core/CNamedAttributes.h"
#include "Graphics/CairoDrawSurface.h"
#include "Tests/AppEngine/SkinUI/CSkinBuild.h"
#include "Tests/Fuzz/FuzzSupport.h"

#include <cairo.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

const char* const kScriptDrawingValues[] = {
    "0",     "1",     "-1",    "0.5",    "3",     "7.25",   "30",    "-30",   "59.5",  "1e6",
    "-1e6",  "1e300", "-1e300", "1e-300", "inf",  "-inf",   "nan",   "6.2832", "-3.1416", "65536.5",
    "2147483648.0", "1e-9", "100", "0.001",
};
const char* const kScriptDrawingInts[] = {"0", "1", "3", "16", "-1", "255", "2000", "16385", "32768", "100000",
                                          "-2147483648", "2147483647", "7", "23", "99", "32", "8", "24"};

template <std::size_t N>
const char* PickScriptDrawingEntry(Corvel::Fuzz::CInput& input, const char* const (&table)[N])
{
    return table[input.Byte() % N];
}

std::string ScriptDrawingNumbers(Corvel::Fuzz::CInput& input, int count)
{
    std::string numbers;
    for (int i = 0; i < count; ++i)
        numbers += std::string(i > 0 ? ", " : "") + PickScriptDrawingEntry(input, kScriptDrawingValues);
    return numbers;
}

// One statement on the context c; quotes are written as the attribute needs them.
std::string ScriptDrawingStatement(Corvel::Fuzz::CInput& input)
{
    auto n = [&](int count) { return ScriptDrawingNumbers(input, count); };
    auto i = [&] { return std::string(PickScriptDrawingEntry(input, kScriptDrawingInts)); };
    switch (input.Byte() % 31)
    {
    case 0: return "c.path.MoveTo(" + n(2) + ");";
    case 1: return "c.path.LineTo(" + n(2) + ");";
    case 2: return "c.path.CurveTo(" + n(6) + ");";
    case 3: return "c.path.Arc(" + n(5) + ");";
    case 4: return "c.path.ArcNegative(" + n(5) + ");";
    case 5: return "c.path.Rectangle(" + n(4) + ");";
    case 6: return "c.path.Close();";
    case 7: return "c.path.NewSubPath();";
    case 8: return "c.path.Clear();";
    case 9: return "c.path.Text(&quot;Ab&quot;);";
    case 10: return "c.transform.Translate(" + n(2) + ");";
    case 11: return "c.transform.Scale(" + n(2) + ");";
    case 12: return "c.transform.Rotate(" + n(1) + ");";
    case 13: return "c.settings.lineWidth = " + n(1) + ";";
    case 14: return "c.source.SetRGBA(" + n(4) + ");";
    case 15: return "c.FillPath();";
    case 16: return "c.StrokePath();";
    case 17: return "c.Paint();";
    case 18: return "c.PaintWithAlpha(" + n(1) + ");";
    case 19: return "c.ClipWithPath();";
    case 20: return "c.SaveState();";
    case 21: return "c.RestoreState();";
    case 22: return "c.font.SetFontSize(" + n(1) + ");";
    case 23: return "c.WriteText(&quot;Ab&quot;);";
    case 24:
    {
        const std::string points = n(4);
        const std::string stop = n(5);
        const std::string extend = i();
        return "{ G::GradientDrawPattern@ g = c.patterns.NewLinearGradient(" + points + "); g.AddColorStopRGBA(" +
               stop + "); g.SetExtend(G::PatternExtend(" + extend + ")); g.SelectAsSource(); }";
    }
    case 25:
    {
        const std::string circles = n(6);
        const std::string stop = n(4);
        const std::string filter = i();
        return "{ G::GradientDrawPattern@ g = c.patterns.NewRadialGradient(" + circles + "); g.AddColorStopRGB(" +
               stop + "); g.SetFilter(G::PatternFilter(" + filter + ")); g.SelectAsMask(); }";
    }
    case 26:
    {
        const std::string width = i();
        const std::string height = i();
        const std::string format = i();
        const std::string rectangle = n(4);
        const std::string origin = n(2);
        return "{ G::Bitmap@ b = G::CreateBitmap(" + width + ", " + height + ", G::EPixelFormat(" + format +
               ")); G::Context@ d = b.BuildContext(); if (d !is null) { d.path.Rectangle(" + rectangle +
               "); d.FillPath(); } c.source.SetBitmap(b, " + origin + "); }";
    }
    case 27: return "{ G::XYCoordinates s = c.font.GetTextSize(&quot;Ab&quot;, G::TextExtentMode(" + i() + ")); }";
    case 28: return "c.settings.blendMode = G::BlendMode(" + i() + ");";
    case 29: return "c.mask.SetRGBA(" + n(4) + "); c.PaintWithMask();";
    default:
    {
        const std::string slant = i();
        const std::string weight = i();
        return "c.font.SelectFontFace(&quot;DejaVu Sans&quot;, G::FontSlant(" + slant + "), G::FontWeight(" + weight +
               "));";
    }
    }
}

std::string ScriptDrawingScript(Corvel::Fuzz::CInput& input)
{
    std::string script = "double inf = 1e308; inf *= 10; double nan = inf - inf;"
                         "G::Context@ c = G::GetCurrentContext();";
    for (int count = 0; count < 200 && !input.Empty(); ++count)
        script += ScriptDrawingStatement(input);
    // The library's namespace, written out.
    for (std::size_t at = script.find("G::"); at != std::string::npos; at = script.find("G::", at + 14))
        script.replace(at, 3, "Cv::Graphics::");
    return script;
}

} // namespace

// Fontconfig links its patterns by encoded offsets, which the leak checker cannot follow:
// its caches, made once per process, would all count as leaks.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Corvel::Fuzz::CInput input(data, size);
    const std::string script = ScriptDrawingScript(input);

    Corvel::Test::CSkinBuild build;
    Corvel::Fuzz::Check(build.ready, "the handler starts");
    // A green square under the canvas: whatever the script did, it is drawn.
    const std::string markup = "<CANVAS width=\"60\" height=\"60\" render_script=\"" + script +
                               "\"/><WIDGET width=\"20\" height=\"20\" background_color=\"#00FF00\"/>";
    const bool built = build.Build(markup, "");
    Corvel::Containers::CNamedAttributes none;
    const bool linked = build.handler.ReadSkinRootAttributes(none) && build.handler.FinishSkin();
    if (!built || !linked)
    {
        for (unsigned i = 0; i < build.log.Count(); ++i)
            std::fprintf(stderr, "%s\n", build.log.GetMessageText(i));
    }
    Corvel::Fuzz::Check(built && linked, "every script built from the operations compiles");
    build.LayOut();

    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 100, 100);
    cairo_t* cr = cairo_create(target);
    {
        Corvel::Graphics::CairoDrawSurface surface(cr);
        build.root.GetRecursiveGraphics()->Draw(surface);
    }
    Corvel::Fuzz::Check(cairo_status(cr) == CAIRO_STATUS_SUCCESS, "the script leaves the context usable");
    cairo_surface_flush(target);
    const std::vector<Corvel::GUI::ILightWidget*> widgets = build.Widgets();
    Corvel::Fuzz::Check(widgets.size() == 2, "the canvas and the square");
    const Corvel::Core::C2DPoint at = widgets[1]->GetPosition();
    const Corvel::Core::C2DSize square = widgets[1]->GetSize();
    const int x = static_cast<int>(at.x) + square.width / 2;
    const int y = static_cast<int>(at.y) + square.height / 2;
    Corvel::Fuzz::Check(square.width == 20 && x < 100 && y < 100, "the square lies in the picture");
    const unsigned char* row = cairo_image_surface_get_data(target) + y * cairo_image_surface_get_stride(target);
    Corvel::Fuzz::Check(reinterpret_cast<const std::uint32_t*>(row)[x] == 0xFF00FF00u,
                        "what is drawn after the canvas appears");
    cairo_destroy(cr);
    cairo_surface_destroy(target);
    return 0;
}
