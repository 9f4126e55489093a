// Skin folders built into widgets and drawn: the skin's elements, their layout, their
// pictures (PNG, JPEG and SVG files of the folder, inline SVG) and their fonts, read
// from markup that may name files through links and outside paths, then laid out and
// drawn offscreen. Whatever the markup, a build ends with every stack balanced, the
// drawing leaves the cairo context usable, and nothing leaks.
//
// The skin lives in the skin folder of SkinFolder.h, with pictures/a.png, b.jpg and
// c.svg added to it.
//
// Input: one byte of choices (bits 0 and 1 the drawing scale 1 to 4, bit 2 the
// layout run twice), then the markup inside SKIN ("@SKIN@" and "@OUT@" the absolute
// paths of the two folders). Skins with scripts are skipped: a script may loop for ever.

#include "Graphics/CairoDrawSurface.h"
#include "Tests/AppEngine/SkinUI/CSkinBuild.h"
#include "Tests/Fuzz/FuzzSupport.h"
#include "Tests/Fuzz/SkinFolder.h"

#include <cairo.h>
#include <jpeglib.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

void WriteSkinUIFuzzPictures(const std::string& folder)
{
    std::filesystem::create_directories(folder);
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 24);
    cairo_t* cr = cairo_create(image);
    cairo_set_source_rgba(cr, 0.9, 0.2, 0.1, 0.6);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_write_to_png(image, (folder + "/a.png").c_str());
    cairo_surface_destroy(image);

    if (std::FILE* file = std::fopen((folder + "/b.jpg").c_str(), "wb"))
    {
        jpeg_compress_struct info;
        jpeg_error_mgr errors;
        info.err = jpeg_std_error(&errors);
        jpeg_create_compress(&info);
        jpeg_stdio_dest(&info, file);
        info.image_width = 12;
        info.image_height = 12;
        info.input_components = 3;
        info.in_color_space = JCS_RGB;
        jpeg_set_defaults(&info);
        jpeg_start_compress(&info, TRUE);
        std::vector<unsigned char> row(3 * 12);
        while (info.next_scanline < info.image_height)
        {
            for (std::size_t i = 0; i < row.size(); ++i)
                row[i] = static_cast<unsigned char>(i * 20 + info.next_scanline * 9);
            JSAMPROW pointer = row.data();
            jpeg_write_scanlines(&info, &pointer, 1);
        }
        jpeg_finish_compress(&info);
        jpeg_destroy_compress(&info);
        std::fclose(file);
    }

    if (std::FILE* file = std::fopen((folder + "/c.svg").c_str(), "wb"))
    {
        std::fputs("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\">"
                   "<circle cx=\"8\" cy=\"8\" r=\"6\" fill=\"#3060C0\" stroke=\"black\"/></svg>",
                   file);
        std::fclose(file);
    }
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
    const Corvel::Fuzz::CSkinFolder& folder = Corvel::Fuzz::CSkinFolder::Get();
    static const bool pictures = (WriteSkinUIFuzzPictures(folder.SkinPath() + "pictures"), true);
    (void)pictures;
    Corvel::Fuzz::CInput input(data, size);
    const std::uint8_t choices = input.Byte();
    // The parser reads the markup up to its first NUL.
    const std::string markup = folder.Expand(Corvel::Fuzz::CText(input.Rest()));
    if (Corvel::Fuzz::CSkinFolder::NamesAScript(markup))
        return 0;

    Corvel::Test::CSkinBuild build;
    Corvel::Fuzz::Check(build.ready, "the handler starts");
    const bool built = build.Build(markup, folder.SkinPath());
    Corvel::Fuzz::Check(built || build.log.Count() > 0, "a failed build says why");
    const Corvel::AppEngine::CSkinUIElementsHandler::CStackDepths depths = build.handler.GetStackDepths();
    Corvel::Fuzz::Check(!built || (depths.containers == 0 && depths.tables == 0 && depths.explicitContexts == 0 &&
                                   depths.fonts == 0 && depths.escapements == 0 && depths.textColors == 0),
                        "a build leaves its stacks balanced");
    build.LayOut();
    if (choices & 4)
        build.LayOut();

    const int scale = 1 + (choices & 3);
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 400 * scale, 200 * scale);
    cairo_surface_set_device_scale(target, scale, scale);
    cairo_t* cr = cairo_create(target);
    {
        Corvel::Graphics::CairoDrawSurface surface(cr);
        build.root.GetRecursiveGraphics()->Draw(surface);
    }
    Corvel::Fuzz::Check(cairo_status(cr) == CAIRO_STATUS_SUCCESS, "drawing leaves the context usable");
    cairo_destroy(cr);
    cairo_surface_destroy(target);
    return 0;
}
