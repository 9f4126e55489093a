// Renders an SVG file into a PNG file: svg2png <in.svg> <out.png> [scale]. The end-to-end
// tests put its pictures beside the yardstick renderer's.

#include "Graphics/CBitmap.h"
#include "Graphics/CairoGlue.h"
#include "Graphics/SVGRendering.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 4)
    {
        std::fprintf(stderr, "usage: svg2png <in.svg> <out.png> [scale]\n");
        return 2;
    }
    const double scale = argc == 4 ? std::strtod(argv[3], nullptr) : 1.0;
    CGContextRef context = Corvel::Graphics::RenderSVGFileToBitmap(argv[1], nullptr, scale);
    if (context == nullptr)
    {
        std::fprintf(stderr, "svg2png: %s gives no picture at scale %g\n", argv[1], scale);
        return 1;
    }
    Corvel::Graphics::CBitmapAdapter bitmap(context);
    if (!Corvel::Graphics::SaveBitmapAsPNG(bitmap, argv[2]))
    {
        std::fprintf(stderr, "svg2png: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
