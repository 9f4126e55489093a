/*
 * Runs short AngelScript snippets against the graphics library and judges them by the pixels,
 * files, script exceptions and engine messages they leave. The fixture builds an engine with the
 * library loaded. CScopedDraw lends a canvas for as long as a draw lasts, a snippet reaches it
 * through G::GetCurrentContext, and the C++ side then reads the pixels back. Check takes a snippet
 * whose returned bool is the verdict, Run one that only has to finish, and Build declares globals
 * and functions that later runs share. Where an exception is expected, the log is cleared first,
 * so that Raised looks at that run alone.
 */
#include "AppEngineAngelScript/Libraries/GraphicsScriptLibrary.h"
#include "AppEngineAngelScript/Libraries/DrawSurfaceWrapper.h"
#include "Graphics/CairoDrawSurface.h"
#include "Graphics/DrawSurfaceTypes.h"
#include "Graphics/IDrawPath.h"
#include "Graphics/IDrawPatternSelect.h"
#include "Tests/AppEngineAngelScript/Libraries/GraphicsScriptFixture.h"

#include <cairo.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace Corvel::Test {
namespace {

namespace fs = std::filesystem;

// One engine configuration of the suite. The two flags go to the script engine's constructor, and
// name becomes the last part of the test's name, so it must be unique and consist of letters,
// digits or underscores.
struct SEngineKind
{
    bool generic;
    // SetUp holds the engine to this flag. Generic calls together with the JIT compiler are not
    // among the instantiated rows.
    bool jit;
    const char* name;
};

// Each test runs with the native and with the generic calling convention, and natively
// under the JIT compiler.
class GraphicsScriptLibrary : public ::testing::TestWithParam<SEngineKind>
{
protected:
    // The engine is already built when this runs, because it is a member with an initialiser. A
    // failed assertion here makes gtest skip the test's body, so no test runs on a half-loaded
    // engine.
    void SetUp() override
    {
        ASSERT_TRUE(scripts.loaded);
        // Without this check an engine that came up without its JIT compiler would pass as
        // NativeJIT while merely repeating the Native run.
        ASSERT_EQ(scripts.harness.engine.GetEngine()->GetJITCompiler() != nullptr, GetParam().jit);
    }

    // gtest sets the parameter before it constructs the fixture, so GetParam can be used in this
    // initialiser. gtest constructs a new fixture for every test, so a changed memory budget or a
    // global built by one test does not reach the next.
    CGraphicsScriptEngine scripts{GetParam().generic, GetParam().jit};
};

// Gives the whole file as bytes. A file that cannot be opened gives an empty string rather than an
// error, so a caller has to check the size before it looks at the contents.
std::string ReadFile(const fs::path& path)
{
    // Binary mode keeps the bytes as they are on disk, which the comparison with a PNG signature
    // needs.
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Makes an opaque blue picture with cairo directly, so that the tests of loading do not lean on
// the script library's own G::SaveImageFile.
void WritePNG(const fs::path& path, int width, int height)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cairo = cairo_create(surface);
    cairo_set_source_rgb(cairo, 0, 0, 1);
    cairo_paint(cairo);
    // The context holds a reference to the surface of its own; the pixels are freed only once both
    // have been released.
    cairo_destroy(cairo);
    cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
}

// The fixture has loaded the library once, so the call here is the second one. It must still
// report success, yet leave the number of types and functions as it was.
TEST_P(GraphicsScriptLibrary, LoadingTwiceRegistersOnceAndEndsInTheGlobalNamespace)
{
    auto* engine = scripts.harness.engine.GetEngine();
    const unsigned types = engine->GetObjectTypeCount();
    const unsigned functions = engine->GetGlobalFunctionCount();
    EXPECT_TRUE(scripts.harness.engine.LoadLibrary("Cv::Graphics"));
    EXPECT_EQ(engine->GetObjectTypeCount(), types);
    EXPECT_EQ(engine->GetGlobalFunctionCount(), functions);
    // The default namespace is a setting of the engine that stays until it is changed. If loading
    // left it on the library's namespace, whatever is registered afterwards would land there too.
    EXPECT_STREQ(engine->GetDefaultNamespace(), "");
    EXPECT_TRUE(scripts.harness.Messages(0).empty());
    EXPECT_NE(engine->GetTypeInfoByDecl("Cv::Graphics::Context"), nullptr);
    // Scripts reach the library through the short name G, while the type lookup from C++ above
    // uses the full Cv::Graphics.
    EXPECT_TRUE(scripts.Check("return G::kDrawOpDifference == 23 && G::k24Bits == 24 && G::kFilterGaussian == 5;"));
}

// One way of creating a bitmap, with the size it must report. In the table a refused request is 0
// by 0 and not drawable, whatever size was asked for.
struct SBitmapCase
{
    // Script text that is pasted in as an initialiser, so it must be a single expression that
    // gives a bitmap handle.
    const char* call;
    int width;
    int height;
    // Whether BuildContext gives a Context; for an empty bitmap it gives null.
    bool drawable;
};

// A refused size or format gives an empty bitmap, not a null handle and not an exception, so a
// script can read width and height without a null check first.
TEST_P(GraphicsScriptLibrary, CreatedBitmapsReportTheirSizeOrAreEmpty)
{
    // The rows sit on either side of the limits. 16384 passes as a side and 16385 does not. 16384
    // by 4097 has both sides in range but comes to 67,125,248 pixels, so there the pixel count
    // refuses it. 32768 by 32768 is 2^30 pixels, and at four bytes each that is 2^32 bytes, which
    // would wrap to 0 in 32 bits.
    const SBitmapCase cases[] = {
        {"G::CreateBitmap(4, 3)", 4, 3, true},
        {"G::CreateBitmap(4, 3, G::k8Bits)", 4, 3, true},
        {"G::CreateBitmap(4, 3, G::k24Bits)", 4, 3, true},
        {"G::CreateBitmap(0, 10)", 0, 0, false},
        {"G::CreateBitmap(10, -1)", 0, 0, false},
        {"G::CreateBitmap(100000, 100000)", 0, 0, false},
        // The picture limits: each side, then the pixel count.
        {"G::CreateBitmap(16384, 2)", 16384, 2, true},
        {"G::CreateBitmap(16385, 1)", 0, 0, false},
        {"G::CreateBitmap(32768, 32768)", 0, 0, false},
        {"G::CreateBitmap(16384, 4097, G::k8Bits)", 0, 0, false},
        {"G::CreateBitmap(4, 3, G::EPixelFormat(7))", 0, 0, false},
    };
    for (const SBitmapCase& test : cases)
    {
        // The first row becomes: G::Bitmap@ b = G::CreateBitmap(4, 3); return b !is null &&
        // b.width == 4 && b.height == 3 && (b.BuildContext() !is null) == true. The null test
        // comes first, so a null handle makes the result false before any member is read.
        const std::string code = "G::Bitmap@ b = " + std::string(test.call) + "; return b !is null && b.width == " +
                                 std::to_string(test.width) + " && b.height == " + std::to_string(test.height) +
                                 " && (b.BuildContext() !is null) == " + (test.drawable ? "true;" : "false;");
        // The rows share this line, so the call is added to the message to tell which one failed.
        EXPECT_TRUE(scripts.Check(code)) << test.call;
    }
}

// Bitmaps kept by a script count against the engine's budget, and going over it gives the empty
// bitmap, not an exception. The script accepts 4 to 7 full bitmaps out of 16 and does not pin the
// exact number.
TEST_P(GraphicsScriptLibrary, BitmapsAreHeldWithinTheScriptsMemoryBudget)
{
    AngelScriptEngine::CASEngine& engine = scripts.harness.engine;
    // This is 8 MiB. A bitmap of 512 by 512 at four bytes a pixel takes 1,048,576 bytes, so
    // sixteen of them ask for twice the budget.
    engine.SetScriptMemoryBudget(8 << 20);
    // A MiB each: the budget holds a few, then a bitmap is the empty one of a failure.
    EXPECT_TRUE(scripts.Check("array<G::Bitmap@> kept; int made = 0;"
                              "for (int i = 0; i < 16; ++i) {"
                              "  kept.insertLast(G::CreateBitmap(512, 512));"
                              "  if (kept[i].width == 512) ++made; }"
                              "return made >= 4 && made < 8 && kept[15].width == 0 && kept[15].BuildContext() is null;"));
    // Given back with the bitmaps: the next run has the room again.
    EXPECT_LT(engine.GetScriptMemoryInUse(), 1 << 20);
    // Each of these takes 1024 * 512 * 4 bytes, which is 2 MiB, so the pair needs half the budget
    // and fits only if the earlier run's bitmaps no longer count.
    EXPECT_TRUE(scripts.Check("G::Bitmap@ a = G::CreateBitmap(1024, 512); G::Bitmap@ b = G::CreateBitmap(1024, 512);"
                              "return a.width == 1024 && b.width == 1024;"));
    // A loaded picture counts as well: one that does not fit is not loaded.
    WritePNG(scripts.skin / "big.png", 1024, 1024);
    // The picture needs 1024 * 1024 * 4 bytes, which is 4 MiB, twice the budget set here.
    engine.SetScriptMemoryBudget(2 << 20);
    // A load that does not fit gives null, unlike CreateBitmap, which gives an empty bitmap.
    EXPECT_TRUE(scripts.Check("return G::LoadImageFile(\"big.png\") is null;"));
    engine.SetScriptMemoryBudget(AngelScriptEngine::CASEngine::kDefaultScriptMemoryBudget);
    // The same file loads once the budget is back at its default, which shows that the budget
    // refused it and not the file itself.
    EXPECT_TRUE(scripts.Check("return G::LoadImageFile(\"big.png\").width == 1024;"));
    // Running out of budget is an ordinary result for the script and leaves no error message.
    EXPECT_TRUE(scripts.harness.Messages(0).empty());
}

// Relative names are looked up in the skin folder. An empty name, a missing file and a file whose
// contents are not an image each give null without an exception, so a script tells failure by
// testing the handle.
TEST_P(GraphicsScriptLibrary, LoadImageFileReadsByTheExtensionInAnyCase)
{
    // The two sides differ, so that a mix-up of width and height would show.
    WritePNG(scripts.skin / "A.PNG", 5, 7);
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the script tries to load it.
    std::ofstream(scripts.skin / "notes.png") << "not an image";
    EXPECT_TRUE(scripts.Check("G::Bitmap@ b = G::LoadImageFile(\"A.PNG\"); return b.width == 5 && b.height == 7;"));
    EXPECT_TRUE(scripts.Check("return G::LoadImageFile(\"\") is null;"));
    EXPECT_TRUE(scripts.Check("return G::LoadImageFile(\"missing.png\") is null;"));
    EXPECT_TRUE(scripts.Check("return G::LoadImageFile(\"notes.png\") is null;"));
    EXPECT_TRUE(scripts.harness.Messages(0).empty());
}

TEST_P(GraphicsScriptLibrary, SaveImageFileWritesPNGWhateverTheExtension)
{
    ASSERT_TRUE(scripts.Check("return G::SaveImageFile(G::CreateBitmap(3, 2), \"x.jpg\");"));
    const std::string written = ReadFile(scripts.skin / "x.jpg");
    // If nothing was written, ReadFile gives an empty string; stopping here reports that more
    // clearly than a failed comparison would.
    ASSERT_GE(written.size(), 4u);
    // These are the first four bytes of the PNG signature. The hex escape ends before the P,
    // because P is not a hex digit.
    EXPECT_EQ(written.substr(0, 4), "\x89PNG");
    EXPECT_TRUE(scripts.Check("G::Bitmap@ b = G::LoadImageFile(\"x.jpg\"); return b is null;"))
        << "a .jpg goes to the JPEG reader";
}

// The empty bitmap that a refused CreateBitmap returns can be passed on to SaveImageFile, which
// answers false instead of raising.
TEST_P(GraphicsScriptLibrary, SavingAnEmptyBitmapIsFalseAndWritesNothing)
{
    EXPECT_TRUE(scripts.Check("return !G::SaveImageFile(G::CreateBitmap(0, 10), \"empty.png\");"));
    // The result alone is not enough: a save that opened the file before looking at the bitmap
    // would leave an empty file behind.
    EXPECT_FALSE(fs::exists(scripts.skin / "empty.png"));
}

// A path to refuse, with a label for the failure message.
struct SPathCase
{
    const char* name;
    // A string rather than a character pointer, because some rows are put together at run time
    // from the fixture's folders.
    std::string path;
};

// The skin folder and the user folder may be used, while their parent and its outside folder may
// not. A forbidden path raises an exception in the script, so it differs from a missing file, for
// which a load gives null.
TEST_P(GraphicsScriptLibrary, ImageFilesOutsideTheAllowedFoldersRaiseAndTouchNothing)
{
    // A real image, so that the load near the end of the test would succeed if its path were let
    // through.
    WritePNG(scripts.outside / "secret.png", 2, 2);
    // Relative paths start in the skin folder, so ../x.png would land in the root folder and
    // ../outside/x.png in the outside folder. The checks after the loop look in just those places.
    const SPathCase cases[] = {
        {"parent", "../outside/x.png"},
        {"dot-dot", "../x.png"},
        {"absolute outside", (scripts.outside / "x.png").string()},
        {"absolute above", (scripts.root / "above.png").string()},
    };
    for (const SPathCase& test : cases)
    {
        scripts.harness.log.Clear();
        EXPECT_FALSE(scripts.Run("G::SaveImageFile(G::CreateBitmap(2, 2), \"" + test.path + "\");")) << test.name;
        EXPECT_TRUE(scripts.Raised("Path not allowed")) << test.name;
        // Cleared again between the two calls; otherwise the message of the refused save would
        // also satisfy the check on the load.
        scripts.harness.log.Clear();
        // No file exists at this path, since the save was refused, yet the load raises instead of
        // giving null: the path is judged before the file is looked for.
        EXPECT_FALSE(scripts.Run("G::LoadImageFile(\"" + test.path + "\");")) << test.name;
        EXPECT_TRUE(scripts.Raised("Path not allowed")) << test.name;
    }
    EXPECT_FALSE(fs::exists(scripts.outside / "x.png"));
    EXPECT_FALSE(fs::exists(scripts.root / "x.png"));
    EXPECT_FALSE(fs::exists(scripts.root / "above.png"));
    scripts.harness.log.Clear();
    EXPECT_FALSE(scripts.Run("G::LoadImageFile(\"" + (scripts.outside / "secret.png").string() + "\");"));
    EXPECT_TRUE(scripts.Raised("Path not allowed"));
    // The user folder named by an absolute path shows that a path is refused for where it leads
    // and not for being absolute.
    const fs::path allowed = scripts.user / "saved.png";
    EXPECT_TRUE(scripts.Check("return G::SaveImageFile(G::CreateBitmap(2, 2), \"" + allowed.string() + "\");"));
    EXPECT_TRUE(fs::exists(allowed));
}

// The two numbers given to SetBitmap name the pixel of the image that comes to lie at the target's
// origin. The image is red with a single blue pixel at (10, 20), so target (0, 0) shows the blue
// one and target (1, 0) shows image pixel (11, 20), which is red.
TEST_P(GraphicsScriptLibrary, SetBitmapPutsTheGivenPixelAtTheOrigin)
{
    CScopedDraw draw(4, 4);
    ASSERT_TRUE(scripts.Run(R"(
        G::Bitmap@ image = G::CreateBitmap(30, 30);
        G::Context@ painter = image.BuildContext();
        painter.source.SetRGB(1, 0, 0);
        painter.Paint();
        painter.source.SetRGB(0, 0, 1);
        painter.path.Rectangle(10, 20, 1, 1);
        painter.FillPath();
        G::Context@ target = G::GetCurrentContext();
        target.source.SetBitmap(image, 10, 20, G::kExtendNone, G::kFilterNearest);
        target.Paint();
    )"));
    // Pixels read as alpha, red, green and blue from the highest byte down, so 0xFF0000FF is
    // opaque blue. Nearest filtering keeps neighbouring colours from mixing, which is why exact
    // values can be compared.
    EXPECT_EQ(draw.Pixel(0, 0), 0xFF0000FFu);
    EXPECT_EQ(draw.Pixel(1, 0), 0xFFFF0000u);
    EXPECT_EQ(draw.Pixel(0, 1), 0xFFFF0000u);
}

// With no mask chosen the call must act as a plain Paint and not draw nothing. Once a mask is set,
// its alpha scales what is painted.
TEST_P(GraphicsScriptLibrary, PaintWithMaskPaintsLikePaintUntilAMaskIsSelected)
{
    CScopedDraw plain(2, 2);
    ASSERT_TRUE(scripts.Run("G::Context@ c = G::GetCurrentContext(); c.source.SetRGB(0, 1, 0); c.PaintWithMask();"));
    EXPECT_EQ(plain.Pixel(1, 1), 0xFF00FF00u);
    // The first canvas stays in scope until the end of the test, so its draw is ended by hand
    // before the next one begins.
    plain.End();

    CScopedDraw masked(2, 2);
    ASSERT_TRUE(scripts.Run(R"(
        G::Context@ c = G::GetCurrentContext();
        c.source.SetRGB(0, 1, 0);
        c.mask.SetRGBA(0, 0, 0, 0.5);
        c.PaintWithMask();
    )"));
    // The second argument is the bit position of the channel: 24 for alpha and 8 for green. Half
    // of 255 is 127.5, so a tolerance of 1 admits either rounding. Green is halved along with
    // alpha because cairo stores colours multiplied by their alpha.
    EXPECT_NEAR(Channel(masked.Pixel(1, 1), 24), 128, 1);
    EXPECT_NEAR(Channel(masked.Pixel(1, 1), 8), 128, 1);
}

// StrokePath must leave the path in place for a following fill. The rectangle runs from 10 to 30,
// and a line of width 2 reaches one pixel to each side of its edge. The fill then covers the inner
// half in blue, while the outer half, in column 9, stays red.
TEST_P(GraphicsScriptLibrary, FillPathAfterStrokePathFillsTheStrokedPath)
{
    CScopedDraw draw(40, 40);
    ASSERT_TRUE(scripts.Run(R"(
        G::Context@ c = G::GetCurrentContext();
        c.settings.lineWidth = 2;
        c.path.Rectangle(10, 10, 20, 20);
        c.source.SetRGB(1, 0, 0);
        c.StrokePath();
        c.source.SetRGB(0, 0, 1);
        c.FillPath();
    )"));
    EXPECT_EQ(draw.Pixel(20, 20), 0xFF0000FFu);
    EXPECT_EQ(draw.Pixel(9, 20), 0xFFFF0000u) << "the outer half of the stroke";
    // Far from both the stroke and the fill the canvas is still fully transparent.
    EXPECT_EQ(draw.Pixel(3, 3), 0u);
}

// The boundaries mode measures the glyphs' ink, while the default measures the line, whose
// vertical part comes from the font. So Qy and ac get the same line origin and height but
// different ink heights, and the horizontal part is the same in both modes. The line's origin.y is
// negative because it is measured from the baseline with y growing downwards. Only relations are
// compared, so no particular font metrics are assumed.
TEST_P(GraphicsScriptLibrary, TextExtentsShareTheirHorizontalPartAndTheLineIsTheFonts)
{
    CScopedDraw draw(10, 10);
    ASSERT_TRUE(scripts.Check(R"(
        G::Context@ c = G::GetCurrentContext();
        c.font.SelectFontFace("DejaVu Sans", G::kFontSlantNormal, G::kFontWeightBold);
        c.font.SetFontSize(20);
        G::Rectangle ink = c.font.GetTextExtents("Qy", G::kTextBoundaries);
        G::Rectangle line = c.font.GetTextExtents("Qy");
        G::Rectangle other = c.font.GetTextExtents("ac", G::kTextAsTypographicLine);
        G::Rectangle otherInk = c.font.GetTextExtents("ac", G::kTextBoundaries);
        G::XYCoordinates size = c.font.GetTextSize("Qy");
        return ink.size.x > 0 && ink.origin.x == line.origin.x && ink.size.x == line.size.x &&
               line.origin.y == other.origin.y && line.size.y == other.size.y && line.origin.y < 0 &&
               otherInk.size.y < line.size.y && ink.size.y != otherInk.size.y &&
               size.x == line.size.x && size.y == line.size.y;
    )"));
}

// The two Context objects differ, but the path and the source belong to the surface below them.
// That is why the script clears the path through b: the rectangle added through a survives its
// fill, and without the Clear the green fill would cover pixel (0, 0) as well.
TEST_P(GraphicsScriptLibrary, EachCurrentContextIsANewObjectOverTheSameSurface)
{
    CScopedDraw draw(4, 4);
    ASSERT_TRUE(scripts.Check(R"(
        G::Context@ a = G::GetCurrentContext();
        G::Context@ b = G::GetCurrentContext();
        a.source.SetRGB(1, 0, 0);
        a.path.Rectangle(0, 0, 1, 1);
        a.FillPath();
        b.path.Clear();
        b.source.SetRGB(0, 1, 0);
        b.path.Rectangle(3, 3, 1, 1);
        b.FillPath();
        return a !is b;
    )"));
    EXPECT_EQ(draw.Pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(draw.Pixel(3, 3), 0xFF00FF00u);
}

// Each statement asks for a Context and drops it at once, so whatever it sets has to live in the
// surface. The path handle is also used after its Context was released. Blue should cover columns
// 0 and 1 and then, through that handle, column 2. The path is cleared before the green fill of
// column 3, which would otherwise repaint the others.
TEST_P(GraphicsScriptLibrary, FacetsOfAContextHeldByNoVariableStillDraw)
{
    CScopedDraw draw(4, 4);
    ASSERT_TRUE(scripts.Run(R"(
        G::GetCurrentContext().source.SetRGB(0, 0, 1);
        G::GetCurrentContext().path.Rectangle(0, 0, 2, 4);
        G::DrawPath@ path = G::GetCurrentContext().path;
        path.Rectangle(2, 0, 1, 4);
        G::GetCurrentContext().FillPath();
        G::GetCurrentContext().patterns.NewRGB(0, 1, 0).SelectAsSource();
        G::GetCurrentContext().path.Clear();
        G::GetCurrentContext().path.Rectangle(3, 0, 1, 4);
        G::GetCurrentContext().FillPath();
    )"));
    EXPECT_EQ(draw.Pixel(1, 1), 0xFF0000FFu);
    EXPECT_EQ(draw.Pixel(2, 1), 0xFF0000FFu);
    EXPECT_EQ(draw.Pixel(3, 1), 0xFF00FF00u);
}

// The surface must keep a selected pattern usable after the script has dropped its last handle.
// The gradient is made and dropped without being selected, so it must not replace the green
// source.
TEST_P(GraphicsScriptLibrary, APatternReleasedAfterSelectionStaysTheSource)
{
    CScopedDraw draw(4, 4);
    ASSERT_TRUE(scripts.Run(R"(
        G::Context@ c = G::GetCurrentContext();
        G::DrawPattern@ p = c.patterns.NewRGB(0, 1, 0);
        p.SelectAsSource();
        @p = null;
        G::GradientDrawPattern@ g = c.patterns.NewLinearGradient(0, 0, 4, 0);
        @g = null;
        c.Paint();
    )"));
    EXPECT_EQ(draw.Pixel(2, 2), 0xFF00FF00u);
}

// A script can tell whether it runs inside a draw by testing for null; asking outside of one is
// not an error.
TEST_P(GraphicsScriptLibrary, GetCurrentContextIsNullOutsideADraw)
{
    EXPECT_TRUE(scripts.Check("return G::GetCurrentContext() is null;"));
    {
        // The inner block ends this draw, so the last check sees the state after a draw and not
        // only the one before any.
        CScopedDraw draw(2, 2);
        EXPECT_TRUE(scripts.Check("return G::GetCurrentContext() !is null;"));
    }
    EXPECT_TRUE(scripts.Check("return G::GetCurrentContext() is null;"));
}

// A script that passes values cairo would reject, with a label for the failure trace.
struct SHostileCase
{
    const char* name;
    const char* script; // runs with c, inf and nan; its value is the test's
};

// The canvas's surface as it is after the script: not in cairo's sticky error state, and
// what is drawn later still shows.
bool StillDrawsAfterScript(CScopedDraw& draw)
{
    // Draws from C++ on the surface the script used, so that a failure lies with the state left
    // behind and not with another script call.
    Graphics::IDrawSurface& surface = *draw.GetSurface();
    // The raw cairo context is needed for its status. After an error cairo ignores further drawing
    // on that context, so a broken one shows both in the status and in the missing pixel.
    auto* cairo = static_cast<cairo_t*>(surface.GetInterface(Graphics::kCairoContextInterfaceID));
    // A path left over from the script would otherwise be filled along with the rectangle.
    surface.GetPath().Clear();
    surface.GetSource().SetRGB(0, 0, 1);
    // Placed in the corner by the current transform, so a scale or translation that had slipped
    // through would move or shrink it away from pixel (1, 1).
    surface.GetPath().Rectangle(0, 0, 2, 2);
    surface.FillPath();
    return cairo != nullptr && cairo_status(cairo) == CAIRO_STATUS_SUCCESS && draw.Pixel(1, 1) == 0xFF0000FFu;
}

// Values are judged by the result they lead to and not only one by one. Scaling by 1e-200 is
// valid, but twice in a row gives 1e-400, which a double rounds to 0. Translating by 1e308 twice
// likewise runs over to infinity. In both cases the canvas must stay usable.
TEST_P(GraphicsScriptLibrary, ValuesCairoCannotTakeDoNothingAndLaterDrawingShows)
{
    // Before, the first two aborted the process in cairo's arc code, the blend mode in its
    // operator table, and the others left cairo's context in its sticky error state.
    const SHostileCase cases[] = {
        {"arc to NaN", "c.path.Arc(10, 10, 5, 0, nan); return true;"},
        {"negative arc from infinity", "c.path.ArcNegative(10, 10, 5, inf, 0); return true;"},
        {"blend mode beyond the named", "c.settings.blendMode = G::BlendMode(99); c.Paint(); return true;"},
        {"blend mode cairo lacks", "c.settings.blendMode = G::BlendMode(-1); c.Paint(); return true;"},
        {"scale to nothing", "c.transform.Scale(0, 0); return true;"},
        {"scale to nothing in steps",
         "c.transform.Scale(1e-200, 1e-200); c.transform.Scale(1e-200, 1e-200); return true;"},
        {"scale by infinity", "c.transform.Scale(inf, 1); return true;"},
        {"translate by infinity", "c.transform.Translate(inf, 0); return true;"},
        {"translate to infinity in steps",
         "c.SaveState(); c.transform.Translate(1e308, 0); c.transform.Translate(1e308, 0); c.RestoreState();"
         "return true;"},
        {"rotate by NaN", "c.transform.Rotate(nan); return true;"},
        {"NaN font size", "c.font.SetFontSize(nan); c.WriteText(\"x\"); c.path.Text(\"x\"); return true;"},
        {"font size beyond FreeType", "c.font.SetFontSize(1e6); c.WriteText(\"x\"); return true;"},
        {"NaN line width",
         "c.settings.lineWidth = nan; c.path.Rectangle(2, 2, 5, 5); c.StrokePath(); return true;"},
        {"NaN path", "c.path.MoveTo(nan, 0); c.path.LineTo(inf, 1); c.path.Rectangle(0, 0, nan, inf);"
                     "c.path.CurveTo(1, 2, 3, nan, 5, 6); c.FillPath(); return true;"},
        {"NaN colours", "c.source.SetRGBA(nan, 0, 0, nan); c.mask.SetRGB(inf, 0, 0); c.PaintWithMask();"
                        "c.PaintWithAlpha(nan); return true;"},
        {"bitmap at NaN", "c.source.SetBitmap(G::CreateBitmap(2, 2), nan, 0); c.Paint(); return true;"},
        {"bitmap with unknown modes", "c.source.SetBitmap(G::CreateBitmap(2, 2), 0, 0, G::PatternExtend(9), "
                                      "G::PatternFilter(-4)); c.Paint();"
                                      "return true;"},
        {"pattern with unknown modes",
         "G::DrawPattern@ p = c.patterns.NewRGB(1, 0, 0); p.SetExtend(G::PatternExtend(40));"
         "p.SetFilter(G::PatternFilter(99)); p.SelectAsSource(); c.Paint(); return true;"},
        {"NaN patterns are null",
         "return c.patterns.NewRGB(nan, 0, 0) is null && c.patterns.NewRGBA(0, 0, 0, inf) is null &&"
         "c.patterns.NewLinearGradient(nan, 0, 1, 1) is null && c.patterns.NewRadialGradient(0, 0, 1, 0, 0, "
         "inf) is null;"},
        {"NaN colour stop",
         "G::GradientDrawPattern@ g = c.patterns.NewLinearGradient(0, 0, 9, 9); g.AddColorStopRGB(nan, 1, 0, "
         "0);"
         "g.AddColorStopRGBA(0, inf, 0, 0, 1); g.SelectAsSource(); c.Paint(); return true;"},
        {"unknown font slant and weight", "c.font.SelectFontFace(\"DejaVu Sans\", G::FontSlant(7), "
                                          "G::FontWeight(9)); c.WriteText(\"x\"); return true;"},
        {"unknown extent mode measures nothing",
         "G::Rectangle r = c.font.GetTextExtents(\"x\", G::TextExtentMode(5));"
         "G::XYCoordinates s = c.font.GetTextSize(\"x\", G::TextExtentMode(-3));"
         "return r.size.x == 0 && r.size.y == 0 && s.x == 0 && s.y == 0;"},
        {"restores beyond the saved",
         "c.SaveState(); c.RestoreState(); c.RestoreState(); c.RestoreState(); return true;"},
    };
    for (const SHostileCase& c : cases)
    {
        // Adds the row's name to every failure reported until the end of this pass of the loop.
        SCOPED_TRACE(c.name);
        // Each row gets a canvas of its own, so an error left by one cannot pass for a failure of
        // the next.
        CScopedDraw draw(20, 20);
        // The script works out its special values: 1e308 times 10 overflows to infinity, and
        // infinity minus infinity is NaN. The prologue also makes valid path and transform calls
        // first, so the row starts on a canvas that is known to work.
        EXPECT_TRUE(scripts.Check(std::string("G::Context@ c = G::GetCurrentContext(); double big = 1e308;"
                                              "double inf = big * 10; double nan = inf - inf;"
                                              "c.path.Clear(); c.transform.Scale(1, 1);") +
                                  c.script))
            << ::testing::PrintToString(scripts.harness.Messages(0));
        // The script goes on drawing, where it would draw without the refused call.
        EXPECT_TRUE(scripts.Run(R"(
            G::Context@ c = G::GetCurrentContext();
            c.settings.blendMode = G::kDrawOpOver;
            c.source.SetRGB(0, 1, 0);
            c.path.Clear();
            c.path.Rectangle(10, 10, 2, 2);
            c.FillPath();
        )"));
        // The green square covers 10 to 12 on both axes, so it holds pixel (11, 11) only if the
        // refused calls left the transform unchanged.
        EXPECT_EQ(draw.Pixel(11, 11), 0xFF00FF00u);
        EXPECT_TRUE(StillDrawsAfterScript(draw));
    }
}

// Whoever lends a surface must get it back at the same save depth: extra restores must not undo
// the lender's own save, and saves left open must not remain on top of it.
TEST_P(GraphicsScriptLibrary, ADrawEndsWithTheSurfaceAsDeepAsItWasLentWhateverTheScriptsSaved)
{
    // The canvas is put together by hand here, because the test has to reach the cairo context
    // itself to read its matrix and to make the outer save.
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 20, 20);
    cairo_t* cairo = cairo_create(image);
    std::unique_ptr<Graphics::IDrawSurface> surface(Graphics::NewCairoDrawSurface(cairo));
    // The lending drawing's own state, which the scripts must neither undo nor leave buried.
    cairo_save(cairo);
    // The offset marks the lender's state: after one restore too many the matrix would no longer
    // hold 3 and 4.
    cairo_translate(cairo, 3, 4);
    // The surface that was current before is kept, to be put back when this draw ends.
    Graphics::IDrawSurface* previous = Graphics::SetCurrentDrawSurface(surface.get());
    // The script makes six saves and one restore over two Contexts, so it ends with saves still
    // open and a changed transform.
    EXPECT_TRUE(scripts.Run(R"(
        G::Context@ a = G::GetCurrentContext();
        G::Context@ b = G::GetCurrentContext();
        for (int i = 0; i < 5; ++i) { a.SaveState(); a.transform.Scale(2, 2); }
        b.RestoreState();
        b.SaveState();
        b.transform.Rotate(30);
    )"));
    // A second script in the same draw leaves another save open, so the clean-up has to cover more
    // than one run.
    EXPECT_TRUE(
        scripts.Run("G::Context@ c = G::GetCurrentContext(); c.SaveState(); c.transform.Translate(7, 7);"));
    Graphics::SetCurrentDrawSurface(previous);
    cairo_matrix_t matrix;
    cairo_get_matrix(cairo, &matrix);
    // Each value catches its own remainder: a leftover Scale would change xx, a leftover Rotate
    // yx, and a leftover Translate the two offsets.
    EXPECT_EQ(matrix.xx, 1);
    EXPECT_EQ(matrix.yx, 0);
    EXPECT_EQ(matrix.x0, 3);
    EXPECT_EQ(matrix.y0, 4);
    // If the scripts had used up the lender's save, this restore would put the context into an
    // error state. If one of theirs were still on top, x0 would remain 3 below.
    cairo_restore(cairo);
    EXPECT_EQ(cairo_status(cairo), CAIRO_STATUS_SUCCESS) << "the drawing's own save is still there";
    cairo_get_matrix(cairo, &matrix);
    EXPECT_EQ(matrix.x0, 0);

    // A bitmap's Context restores only what it saved as well: its fill still shows.
    EXPECT_TRUE(scripts.Check(R"(
        G::Bitmap@ image = G::CreateBitmap(4, 4);
        G::Context@ c = image.BuildContext();
        c.SaveState();
        c.transform.Translate(2, 2);
        c.RestoreState();
        c.RestoreState();
        c.source.SetRGB(1, 0, 0);
        c.path.Rectangle(0, 0, 1, 1);
        c.FillPath();
        return G::SaveImageFile(image, "restored.png");
    )"));
    cairo_surface_t* saved = cairo_image_surface_create_from_png((scripts.skin / "restored.png").c_str());
    // cairo gives a surface in an error state when a file cannot be read, not a null pointer, so
    // the status has to be checked before the pixel data is touched.
    ASSERT_EQ(cairo_surface_status(saved), CAIRO_STATUS_SUCCESS);
    // The first pixel is red only if the single matched restore undid the Translate and the second
    // one did no harm; with the Translate still in force the square would start at (2, 2).
    EXPECT_EQ(reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(saved))[0], 0xFFFF0000u);
    cairo_surface_destroy(saved);
    // The wrapper goes first, since it draws through the cairo context released on the next line.
    surface.reset();
    cairo_destroy(cairo);
    cairo_surface_destroy(image);
}

// Saves without restores hold cairo's memory: a script saving in a loop would take it
// without end. Past the limit a save does nothing, and neither does the restore matching it.
TEST_P(GraphicsScriptLibrary, SavedStatesStopAtTheLimitOnLentAndOwnedSurfaces)
{
    // Taken from the class, so the test follows the limit if it is changed.
    const std::string limit = std::to_string(AngelScriptEngine::DrawSurfaceWrapper::kSavedStateLimit);
    // Each save moves the origin one to the right; as many restores as the limit bring it back.
    const std::string saveAndRestore = "for (int i = 0; i < " + limit + " + 10; ++i) { c.SaveState(); "
                                       "c.transform.Translate(1, 0); }"
                                       "for (int i = 0; i < " + limit + "; ++i) c.RestoreState();";
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 20, 20);
    cairo_t* cairo = cairo_create(image);
    std::unique_ptr<Graphics::IDrawSurface> surface(Graphics::NewCairoDrawSurface(cairo));
    // A starting offset that differs from 0, so the origin the script began with can be told from
    // a reset matrix.
    cairo_translate(cairo, 3, 4);
    Graphics::IDrawSurface* previous = Graphics::SetCurrentDrawSurface(surface.get());
    EXPECT_TRUE(scripts.Run("G::Context@ c = G::GetCurrentContext();" + saveAndRestore));
    cairo_matrix_t matrix;
    cairo_get_matrix(cairo, &matrix);
    // With a limit of N the script saves N + 10 times and restores N times. If the ten extra saves
    // had been stacked as well, the N restores would end at the state before the eleventh save,
    // ten steps to the right, and x0 would be 13.
    EXPECT_EQ(matrix.x0, 3);
    EXPECT_EQ(matrix.y0, 4);
    Graphics::SetCurrentDrawSurface(previous);
    EXPECT_EQ(cairo_status(cairo), CAIRO_STATUS_SUCCESS);
    surface.reset();
    cairo_destroy(cairo);
    cairo_surface_destroy(image);

    // The same loop on a bitmap's own Context. Ten steps too far to the right would put the red
    // square outside the 4 pixel wide image, and the first pixel would stay empty.
    EXPECT_TRUE(scripts.Check("G::Bitmap@ image = G::CreateBitmap(4, 4); G::Context@ c = image.BuildContext();" +
                              saveAndRestore +
                              "c.source.SetRGB(1, 0, 0); c.path.Rectangle(0, 0, 1, 1); c.FillPath();"
                              "return G::SaveImageFile(image, \"limited.png\");"));
    cairo_surface_t* saved = cairo_image_surface_create_from_png((scripts.skin / "limited.png").c_str());
    ASSERT_EQ(cairo_surface_status(saved), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(saved))[0], 0xFFFF0000u);
    cairo_surface_destroy(saved);
}

// What a script keeps from one draw and uses in a later run.
struct SKeptCase
{
    // A statement run after the draw has ended; it must raise an exception.
    const char* use;
};

// Script globals can hold a Context, or something got from it, for longer than the surface is
// lent. Using one later must raise an exception the script can see, and this holds for each kind
// of handle and not only for the Context.
TEST_P(GraphicsScriptLibrary, WhatADrawLentRaisesDeadObjectAccessOnceItEnded)
{
    // Globals declared by Build keep their values from one run to the next, which is what lets the
    // handles outlive the draw.
    ASSERT_TRUE(scripts.Build(R"(
        G::Context@ kept;
        G::DrawPath@ keptPath;
        G::DrawPatternSelect@ keptSource;
        G::DrawFont@ keptFont;
        G::DrawPattern@ keptPattern;
        G::GradientDrawPattern@ keptGradient;
    )"));
    {
        // The draw ends at the closing brace while the script still holds all six handles.
        CScopedDraw draw(4, 4);
        ASSERT_TRUE(scripts.Run(R"(
            @kept = G::GetCurrentContext();
            @keptPath = kept.path;
            @keptSource = kept.source;
            @keptFont = kept.font;
            @keptPattern = kept.patterns.NewRGB(1, 0, 0);
            @keptGradient = kept.patterns.NewLinearGradient(0, 0, 1, 0);
        )"));
    }
    // The rows use the Context itself, facets fetched anew from it, facets held by a handle of
    // their own, and patterns made during the draw.
    const SKeptCase cases[] = {
        {"kept.Paint();"},
        {"kept.path.LineTo(1, 1);"},
        {"kept.settings.lineWidth = 3;"},
        {"keptPath.LineTo(1, 1);"},
        {"keptSource.SetRGB(1, 1, 1);"},
        {"keptFont.GetTextExtents(\"x\");"},
        {"keptPattern.SelectAsSource();"},
        {"keptGradient.AddColorStopRGB(0, 1, 1, 1);"},
        {"kept.patterns.NewRGB(0, 0, 0);"},
    };
    for (const SKeptCase& test : cases)
    {
        scripts.harness.log.Clear();
        EXPECT_FALSE(scripts.Run(test.use)) << test.use;
        EXPECT_TRUE(scripts.Raised("Dead object access")) << test.use;
    }
    // Letting go of a dead handle is not a use of it, so clearing them must run without an
    // exception.
    EXPECT_TRUE(scripts.Run("@kept = null; @keptPath = null; @keptSource = null; @keptFont = null;"
                            "@keptPattern = null; @keptGradient = null;"));
}

// The counterpart of a lent surface: a bitmap's Context belongs to no draw, so what is kept from
// it goes on working in later runs.
TEST_P(GraphicsScriptLibrary, AKeptBitmapContextAndItsPathKeepDrawing)
{
    ASSERT_TRUE(scripts.Build(R"(
        G::Bitmap@ image;
        G::DrawPath@ keptPath;
        void Keep() {
            @image = G::CreateBitmap(8, 8);
            G::Context@ c = image.BuildContext();
            c.source.SetRGB(0, 0, 1);
            @keptPath = c.path;
        }
    )"));
    ASSERT_TRUE(scripts.Run("Keep();"));
    // The Context variable inside Keep is gone by now, so the path handle has to keep alive what
    // it draws on.
    ASSERT_TRUE(scripts.Run("keptPath.Rectangle(0, 0, 8, 8);"));
    CScopedDraw draw(8, 8);
    ASSERT_TRUE(scripts.Run("G::Context@ c = G::GetCurrentContext(); c.source.SetBitmap(image); c.Paint();"));
    // Adding to a path puts down no pixels, so painting the bitmap leaves the canvas transparent.
    EXPECT_EQ(draw.Pixel(4, 4), 0u) << "nothing was filled yet";
    ASSERT_TRUE(scripts.Run(R"(
        G::Context@ again = image.BuildContext();
        again.source.SetRGB(0, 1, 0);
        again.path.Rectangle(0, 0, 8, 8);
        again.FillPath();
        G::Context@ c = G::GetCurrentContext();
        c.source.SetBitmap(image);
        c.Paint();
    )"));
    EXPECT_EQ(draw.Pixel(4, 4), 0xFF00FF00u);
    EXPECT_TRUE(scripts.harness.Messages(0).empty());
}

// The current surface belongs to the drawing thread. A worker asking for it gets null, and one
// that uses a Context handed over through a global gets an exception it can catch, after which it
// can still send its message.
TEST_P(GraphicsScriptLibrary, AScriptThreadGetsNoCurrentContextAndCannotUseALentOne)
{
    ASSERT_TRUE(scripts.Build(R"(
        G::Context@ lent;
        void Worker() {
            bool none = G::GetCurrentContext() is null;
            string used = "drew";
            try { lent.Paint(); } catch { used = "refused"; }
            Thread::Send(any(none ? "null " + used : "context " + used));
        }
        string Ask() {
            @lent = G::GetCurrentContext();
            lent.source.SetRGB(1, 0, 0);
            Thread@ t = Thread::CreateThread(@Worker);
            t.run();
            t.wait();
            string answer;
            any@ message = t.receive(5000);
            if (message !is null) message.retrieve(answer);
            @lent = null;
            return answer;
        }
    )"));
    CScopedDraw draw(2, 2);
    // The first word says what GetCurrentContext gave and the second what Paint did. If no message
    // arrives, the answer stays empty and the comparison fails.
    EXPECT_TRUE(scripts.Check("return Ask() == \"null refused\";"));
    // The source was set to red before the worker started, so a Paint that got through would have
    // coloured this pixel.
    EXPECT_EQ(draw.Pixel(0, 0), 0u);
}

// Runs the whole suite three times. The last argument turns a row into a suffix, so a failing test
// ends in /Native, /Generic or /NativeJIT.
INSTANTIATE_TEST_SUITE_P(Engines, GraphicsScriptLibrary,
                         ::testing::Values(SEngineKind{false, false, "Native"}, SEngineKind{true, false, "Generic"},
                                           SEngineKind{false, true, "NativeJIT"}),
                         [](const ::testing::TestParamInfo<SEngineKind>& info) { return info.param.name; });

} // namespace
} // namespace Corvel::Test
