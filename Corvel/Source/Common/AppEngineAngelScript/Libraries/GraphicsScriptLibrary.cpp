/*
 * Makes drawing available to scripts under "Cv::Graphics": bitmaps, a drawing context, and the
 * settings, path, transform, pattern and font objects reached through it. A script call lands in a
 * small function here that takes the script's proxy, asks it for the real drawing object, tests
 * the numbers and then forwards the call, so a surface that is gone or a value out of range ends
 * in no effect, zeros or null. Bitmap functions also pass file paths through the path policy of
 * the running engine and charge pixels to the script's memory account. Registration runs in a
 * fixed order, since a declaration can only name types the engine already knows. The registration
 * function itself is entered into the engine's library table during static initialisation.
 */
#include "AppEngineAngelScript/Libraries/GraphicsScriptLibrary.h"

#include "AppEngineAngelScript/CASEngine.h"
#include "AppEngineAngelScript/Libraries/BitmapWrapper.h"
#include "AppEngineAngelScript/Libraries/CurrentDrawSurface.h"
#include "AppEngineAngelScript/Libraries/DrawPatternWrapper.h"
#include "AppEngineAngelScript/Libraries/DrawSurfaceWrapper.h"
#include "AppEngineAngelScript/Libraries/ScriptDrawValues.h"
#include "AppEngineAngelScript/ScriptMethodBinding.h"
#include "AppEngineAngelScript/ScriptMemoryAccount.h"
#include "AppEngineAngelScript/ScriptPathPolicy.h"
#include "Graphics/CBitmap.h"
#include "Graphics/CairoGlue.h"
#include "Graphics/DrawSurfaceTypes.h"
#include "Graphics/IDrawFont.h"
#include "Graphics/IDrawPath.h"
#include "Graphics/IDrawPatternFactory.h"
#include "Graphics/IDrawPatternSelect.h"
#include "Graphics/IDrawSettings.h"
#include "Graphics/IDrawTransform.h"
#include "Graphics/IGradientDrawPattern.h"
#include "Graphics/LoadImageByExtension.h"
#include "Graphics/PictureLimits.h"
#include "Graphics/PixelLayout.h"
#include "Platform/CoreGraphics/CoreGraphics.h"

#include <cairo.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <new>
#include <numbers>
#include <string>
#include <utility>

namespace Corvel::AngelScriptEngine
{

namespace
{

using namespace Corvel::Graphics;
using AS_NAMESPACE_QUALIFIER asIScriptContext;
namespace Values = ScriptDrawValues;

// The scripts' numbers reach cairo unchanged.
constexpr bool Same(int ours, int cairos)
{
    // Both sides arrive as int, so enumerators of two unrelated enumeration types can be compared
    // without mixing the types in one expression.
    return ours == cairos;
}
// A difference in any of these pairs stops the build, which matters because an enumerator
// registered for scripts is later cast to the graphics layer's type without a translation table.
static_assert(Same(kExtendNone, CAIRO_EXTEND_NONE) && Same(kExtendRepeat, CAIRO_EXTEND_REPEAT) &&
              Same(kExtendReflect, CAIRO_EXTEND_REFLECT) && Same(kExtendPad, CAIRO_EXTEND_PAD));
static_assert(Same(kFilterFast, CAIRO_FILTER_FAST) && Same(kFilterGood, CAIRO_FILTER_GOOD) &&
              Same(kFilterBest, CAIRO_FILTER_BEST) && Same(kFilterNearest, CAIRO_FILTER_NEAREST) &&
              Same(kFilterBilinear, CAIRO_FILTER_BILINEAR) && Same(kFilterGaussian, CAIRO_FILTER_GAUSSIAN));
static_assert(Same(kFontSlantNormal, CAIRO_FONT_SLANT_NORMAL) && Same(kFontSlantItalic, CAIRO_FONT_SLANT_ITALIC));
static_assert(Same(kFontWeightNormal, CAIRO_FONT_WEIGHT_NORMAL) && Same(kFontWeightBold, CAIRO_FONT_WEIGHT_BOLD));
static_assert(Same(kDrawOpOver, CAIRO_OPERATOR_OVER) && Same(kDrawOpXor, CAIRO_OPERATOR_XOR) &&
              Same(kDrawOpAdd, CAIRO_OPERATOR_ADD) && Same(kDrawOpMultiply, CAIRO_OPERATOR_MULTIPLY) &&
              Same(kDrawOpDifference, CAIRO_OPERATOR_DIFFERENCE));

// The script value types "XYCoordinates" and "Rectangle".
struct SXYCoordinates
{
    // Registered by byte offset below, so the members' order and type are part of the script
    // interface.
    double x;
    double y;
};
struct SRectangle
{
    // The upper left pair comes first and the extent second, so script code reads four doubles as
    // origin.x, origin.y, size.x and size.y.
    SXYCoordinates origin;
    SXYCoordinates size;
};
// The engine reads and writes these values as raw memory at registered offsets. Two doubles make
// 16 bytes, two such pairs make 32, and the second pair starts at 16, so there is no padding
// anywhere.
static_assert(sizeof(SXYCoordinates) == 16 && sizeof(SRectangle) == 32 && offsetof(SRectangle, size) == 16);

// A facet operation called through its script proxy: nothing once the surface is gone,
// nor with a value that is not finite.
template <auto Method, class Signature = decltype(Method)> struct TFacetCall;

// The specialisation takes the facet class, result and parameter types apart from the member
// pointer, so naming the method is enough to get a matching free function. A const method does not
// fit this pattern and would fail to compile, as the primary template has no definition.
template <auto Method, class Facet, class R, class... A> struct TFacetCall<Method, R (Facet::*)(A...)>
{
    // The proxy is the first parameter because these functions are registered with the object
    // passed first. The arguments come by value with exactly the method's types, which the script
    // declaration has to match.
    static R Call(TScriptDrawFacet<Facet>* proxy, A... arguments)
    {
        // Reached anew on each call and not kept, so a surface that went away between two script
        // calls is noticed. Operations without arguments, such as Close, run the finiteness test
        // on an empty list.
        Facet* facet = proxy->Reach();
        if (facet != nullptr && Values::AreFinite(arguments...))
            return (facet->*Method)(arguments...);
        // Value-initialises the result, which gives zero or false for a number or flag and is also
        // valid when R is void.
        return R();
    }
};

// Whether user space stays finite and invertible once the step is applied before it: cairo
// turns its context into a sticky error otherwise, and the rest of the editor's drawing
// on the surface would be lost.
bool KeepsUserSpaceUsable(ScriptDrawTransform* proxy, const cairo_matrix_t& step)
{
    // Starts as the step alone. When the surface is gone or offers no cairo context, the tests
    // below still judge the step by itself.
    cairo_matrix_t result = step;
    IDrawSurface* surface = proxy->GetOwner().Reach();
    // The surface is asked through the proxy's owner, since the transform facet is used here only
    // for changing user space, not for reading it.
    auto* cairo =
        surface != nullptr ? static_cast<cairo_t*>(surface->GetInterface(kCairoContextInterfaceID)) : nullptr;
    if (cairo != nullptr)
    {
        cairo_matrix_t current;
        cairo_get_matrix(cairo, &current);
        // cairo applies the first factor before the second, so this is the matrix the context
        // would have after the step. The context itself is only read here, and a refused step
        // leaves no trace in it.
        cairo_matrix_multiply(&result, &step, &current);
    }
    // cairo's own test of a user space: the determinant, which underflows before the
    // inverse's entries overflow.
    const double determinant = result.xx * result.yy - result.yx * result.xy;
    // Scaling both axes by 1e-200 keeps finite entries, but their product 1e-400 underflows to 0
    // and is refused. Scaling both by 1e200 overflows to infinity and is refused too. The
    // finiteness test also catches the NaN of infinity minus infinity.
    if (!std::isfinite(determinant) || determinant == 0)
        return false;
    // cairo inverts in place, so a copy is inverted and the combined matrix stays available for
    // the last test.
    cairo_matrix_t inverse = result;
    if (cairo_matrix_invert(&inverse) != CAIRO_STATUS_SUCCESS)
        return false;
    // A good determinant does not settle the offsets. With xx = 1e-10, yy = 1 and x0 = 1e300 the
    // determinant is 1e-10, yet the inverse's x0 would be -1e310, which no double can hold.
    for (const cairo_matrix_t* matrix : {&result, &inverse})
        if (!Values::AreFinite(matrix->xx, matrix->yx, matrix->xy, matrix->yy, matrix->x0, matrix->y0))
            return false;
    return true;
}

// The step is tried on a matrix first, and only then is the facet called with the script's own
// numbers. A refused step is dropped silently, and later drawing uses the user space as it was.
void TranslateForScript(ScriptDrawTransform* proxy, double x, double y)
{
    IDrawTransform* transform = proxy->Reach();
    if (transform == nullptr || !Values::AreFinite(x, y))
        return;
    // Serves the trial only. The facet builds its own step from x and y.
    cairo_matrix_t step;
    cairo_matrix_init_translate(&step, x, y);
    if (KeepsUserSpaceUsable(proxy, step))
        transform->Translate(x, y);
}

// A factor of 0 on either axis makes the determinant 0, so it is refused. Negative factors pass:
// Scale(-1, 1) mirrors with determinant -1.
void ScaleForScript(ScriptDrawTransform* proxy, double sx, double sy)
{
    IDrawTransform* transform = proxy->Reach();
    if (transform == nullptr || !Values::AreFinite(sx, sy))
        return;
    cairo_matrix_t step;
    cairo_matrix_init_scale(&step, sx, sy);
    if (KeepsUserSpaceUsable(proxy, step))
        transform->Scale(sx, sy);
}

// The script's angle is in degrees, while the trial matrix needs radians, so the conversion
// happens here for the trial and the facet still receives degrees.
void RotateForScript(ScriptDrawTransform* proxy, double degrees)
{
    IDrawTransform* transform = proxy->Reach();
    if (transform == nullptr || !Values::AreFinite(degrees))
        return;
    cairo_matrix_t step;
    // Reducing first keeps the product with pi finite for huge angles: 1e308 times pi would
    // overflow before the division by 180. The remainder keeps the sign, so 450 becomes 90 and
    // then pi / 2, and -450 becomes -90.
    cairo_matrix_init_rotate(&step, std::fmod(degrees, 360.0) * std::numbers::pi / 180.0);
    if (KeepsUserSpaceUsable(proxy, step))
        transform->Rotate(degrees);
}

// A script enumeration can carry any integer, so the number is tested before the cast. An unknown
// mode leaves the current blend mode in place.
void SetBlendModeForScript(ScriptDrawSettings* proxy, int mode)
{
    IDrawSettings* settings = proxy->Reach();
    if (settings != nullptr && Values::IsBlendMode(mode))
        settings->SetBlendMode(static_cast<BlendMode>(mode));
}

// Path policy of the engine that runs the script; false (raised) when refused.
bool ResolveForScript(const std::string& path, std::string& resolved)
{
    // Null when no script is executing on this thread. There is then no engine whose policy could
    // apply, and the result is false without an attempt to resolve.
    asIScriptContext* context = AS_NAMESPACE_QUALIFIER asGetActiveContext();
    return context != nullptr && ResolveScriptPath(*context->GetEngine(), path, resolved);
}

// The pixel bytes of a bitmap context, as the script's memory budget counts them.
std::int64_t PixelBytesOf(CGContextRef context)
{
    // Taken from the context's real row length, so padding at the end of rows counts. Both factors
    // are widened before multiplying: 400 bytes per row and 100 rows give 40000.
    return static_cast<std::int64_t>(CGBitmapContextGetBytesPerRow(context)) *
           static_cast<std::int64_t>(CGBitmapContextGetHeight(context));
}

// Returns null to the script for an empty path, a refused path, a file that cannot be loaded and a
// picture over budget. An empty path is turned away before the path policy is asked.
BitmapWrapper* LoadImageFile(const std::string& path)
{
    std::string resolved;
    if (path.empty() || !ResolveForScript(path, resolved))
        return nullptr;
    // The charge can only follow the load, because the picture's size is not known earlier.
    CGContextRef image = LoadImageByExtension(resolved.c_str(), nullptr);
    if (image == nullptr)
        return nullptr;
    // A picture that the script has no room left for is a failure to load.
    const std::int64_t bytes = PixelBytesOf(image);
    // Filled by the charge and handed to the wrapper together with the byte count, so that the two
    // describe one and the same charge.
    SScriptMemoryAccount* account = nullptr;
    if (!ChargeHeldScriptMemory(bytes, account))
    {
        // No bitmap has taken the context yet, so this function still owns it and has to release
        // it before leaving.
        CGContextRelease(image);
        return nullptr;
    }
    auto* bitmap = new (std::nothrow) CBitmap(image);
    if (bitmap == nullptr)
        CGContextRelease(image);
    return BitmapWrapper::Create(bitmap, account, bytes);
}

// The path is resolved before the bitmap is looked at, so a refused path is reported even for an
// empty bitmap. The picture is written as PNG regardless of the extension in the path.
bool SaveImageFile(const BitmapWrapper& bitmap, const std::string& path)
{
    std::string resolved;
    if (!ResolveForScript(path, resolved) || bitmap.IsEmpty())
        return false;
    return SaveBitmapAsPNG(bitmap.GetBitmap(), resolved.c_str());
}

// Beyond the picture limits, or beyond what the script's memory budget leaves, the
// bitmap is the empty one of a failure; its pixels are charged to the budget.
BitmapWrapper* CreateBitmap(int width, int height, int format)
{
    // Starts with the requested size and is set to 0 by 0 below if the request is turned down, so
    // one construction serves both outcomes.
    Core::C2DSize size(width, height);
    // Bytes follow from the format number: up to 8 gives 1, 9 to 16 gives 2, everything above
    // gives 4, so 24 costs as much as 32. No format is refused at this point.
    const int bytesPerPixel = format <= 8 ? 1 : format <= 16 ? 2 : 4;
    // The limits are asked before the product is formed, and 0 marks a refusal. The widening comes
    // first in the product, so it is computed in 64 bits: 100 by 50 at format 32 gives 20000.
    const std::int64_t bytes = IsAllowedPictureSize(width, height)
                                   ? static_cast<std::int64_t>(width) * height * bytesPerPixel
                                   : 0;
    SScriptMemoryAccount* account = nullptr;
    // With 0 bytes the charge is not attempted and the account stays null.
    if (bytes == 0 || !ChargeHeldScriptMemory(bytes, account))
        size = Core::C2DSize(0, 0);
    // Two failures are told apart from success next: no object at all, or an object without a
    // native context. Both lead to a wrapper that holds no charge.
    auto* bitmap = new (std::nothrow) CDIBBitmap(size, format);
    if (bitmap == nullptr || bitmap->GetNativeContext() == nullptr)
    {
        // No pixels after all (a format without a layout): nothing held.
        ReleaseHeldScriptMemory(account, bytes);
        // Made without account and byte count, because the charge has just been returned and must
        // not be given back a second time.
        return BitmapWrapper::Create(bitmap);
    }
    return BitmapWrapper::Create(bitmap, account, bytes);
}

// Unlike a bitmap's BuildContext, this wraps the surface of the draw now running on the calling
// thread.
DrawSurfaceWrapper* GetCurrentContext()
{
    // Surface and number come from one read, so the wrapper gets the number that belongs to this
    // very surface.
    const SCurrentDraw draw = GetCurrentDrawOfThisThread();
    return DrawSurfaceWrapper::CreateForDraw(draw.surface, draw.number);
}

// Needs its own function because the facet takes a C string while the script passes a string
// object. The text therefore ends at its first zero character.
void PathText(ScriptDrawPath* proxy, const std::string& text)
{
    if (IDrawPath* path = proxy->Reach())
        path->Text(text.c_str());
}

// Serves both the source and the mask of a context, as both are handed out as the same script
// type. All four values are tested before the call, so one bad value leaves the earlier selection
// whole.
void SelectBitmap(ScriptDrawPatternSelect* proxy, const BitmapWrapper& bitmap, double x, double y, int extend,
                  int filter)
{
    IDrawPatternSelect* select = proxy->Reach();
    if (select != nullptr && Values::AreFinite(x, y) && Values::IsExtend(extend) && Values::IsFilter(filter))
        select->SetBitmap(bitmap.GetBitmap(), x, y, static_cast<PatternExtend>(extend),
                          static_cast<PatternFilter>(filter));
}

// A pattern made of a value that is not finite is one the surface cannot make: null.
DrawPatternWrapper* NewRGB(ScriptDrawPatternFactory* proxy, double r, double g, double b)
{
    // The new pattern is wrapped together with the proxy's owner, the object that leads back to
    // the surface it was made for. Components are tested for finiteness only; 2.0 is passed on as
    // given.
    IDrawPatternFactory* factory = proxy->Reach();
    return factory != nullptr && Values::AreFinite(r, g, b)
               ? DrawPatternWrapper::Create(factory->NewRGB(r, g, b), proxy->GetOwner())
               : nullptr;
}

// Same path as NewRGB, with the alpha included in the test.
DrawPatternWrapper* NewRGBA(ScriptDrawPatternFactory* proxy, double r, double g, double b, double a)
{
    IDrawPatternFactory* factory = proxy->Reach();
    return factory != nullptr && Values::AreFinite(r, g, b, a)
               ? DrawPatternWrapper::Create(factory->NewRGBA(r, g, b, a), proxy->GetOwner())
               : nullptr;
}

// Returns the gradient wrapper and not the plain one, because colour stops are added to it after
// creation.
GradientDrawPatternWrapper* NewLinearGradient(ScriptDrawPatternFactory* proxy, double x0, double y0, double x1,
                                              double y1)
{
    IDrawPatternFactory* factory = proxy->Reach();
    return factory != nullptr && Values::AreFinite(x0, y0, x1, y1)
               ? GradientDrawPatternWrapper::Create(factory->NewLinearGradient(x0, y0, x1, y1),
                                                    proxy->GetOwner())
               : nullptr;
}

// The script declaration calls the radii radius1 and radius2 where these parameters are radius0
// and radius1. Only the position connects them, so the order must stay the same on both sides.
GradientDrawPatternWrapper* NewRadialGradient(ScriptDrawPatternFactory* proxy, double cx0, double cy0,
                                              double radius0, double cx1, double cy1, double radius1)
{
    IDrawPatternFactory* factory = proxy->Reach();
    return factory != nullptr && Values::AreFinite(cx0, cy0, radius0, cx1, cy1, radius1)
               ? GradientDrawPatternWrapper::Create(
                     factory->NewRadialGradient(cx0, cy0, radius0, cx1, cy1, radius1), proxy->GetOwner())
               : nullptr;
}

// Slant and weight are both tested before the single call, so an unknown value in either keeps the
// previous font face entirely.
void SelectFontFace(ScriptDrawFont* proxy, const std::string& family, int slant, int weight)
{
    IDrawFont* font = proxy->Reach();
    if (font != nullptr && Values::IsFontSlant(slant) && Values::IsFontWeight(weight))
        font->SelectFontFace(family.c_str(), static_cast<FontSlant>(slant), static_cast<FontWeight>(weight));
}

// An unknown mode measures nothing.
SRectangle GetTextExtents(ScriptDrawFont* proxy, const std::string& text, int mode)
{
    IDrawFont* font = proxy->Reach();
    // The empty braces yield four zeros, the same answer as for a surface that is gone.
    if (font == nullptr || !Values::IsTextExtentMode(mode))
        return {};
    const Geometry::Rectangle<double> extents =
        font->GetTextExtents(text.c_str(), static_cast<TextExtentMode>(mode));
    // Regroups the flat rectangle into the script's two pairs: position into origin, width and
    // height into size.
    return SRectangle{{extents.x, extents.y}, {extents.width, extents.height}};
}

// Returns the pair as measured by the font, width-like value in x and the second one in y, with
// zeros under the same conditions as GetTextExtents.
SXYCoordinates GetTextSize(ScriptDrawFont* proxy, const std::string& text, int mode)
{
    IDrawFont* font = proxy->Reach();
    if (font == nullptr || !Values::IsTextExtentMode(mode))
        return {};
    const std::pair<double, double> size = font->GetTextSize(text.c_str(), static_cast<TextExtentMode>(mode));
    return SXYCoordinates{size.first, size.second};
}

// One row of the enumeration tables below: the name scripts write and the number they get.
struct SEnumValue
{
    const char* name;
    int value;
};

// The type has to exist before values can be added to it. Type and values go into the namespace
// that is the default at the time of the call.
void RegisterEnumeration(asIScriptEngine& engine, const char* type, std::initializer_list<SEnumValue> values)
{
    engine.RegisterEnum(type);
    for (const SEnumValue& value : values)
        engine.RegisterEnumValue(type, value.name, value.value);
}

// Runs before anything else is registered, since later declarations use these enumerations as
// parameter types and in default arguments.
void RegisterEnumerations(asIScriptEngine& engine)
{
    RegisterEnumeration(engine, "PatternExtend",
                        {{"kExtendNone", kExtendNone},
                         {"kExtendRepeat", kExtendRepeat},
                         {"kExtendReflect", kExtendReflect},
                         {"kExtendPad", kExtendPad}});
    RegisterEnumeration(engine, "PatternFilter",
                        {{"kFilterFast", kFilterFast},
                         {"kFilterGood", kFilterGood},
                         {"kFilterBest", kFilterBest},
                         {"kFilterNearest", kFilterNearest},
                         {"kFilterBilinear", kFilterBilinear},
                         {"kFilterGaussian", kFilterGaussian}});
    RegisterEnumeration(engine, "FontSlant",
                        {{"kFontSlantNormal", kFontSlantNormal}, {"kFontSlantItalic", kFontSlantItalic}});
    RegisterEnumeration(engine, "FontWeight",
                        {{"kFontWeightNormal", kFontWeightNormal}, {"kFontWeightBold", kFontWeightBold}});
    RegisterEnumeration(engine, "TextExtentMode",
                        {{"kTextBoundaries", kTextBoundaries}, {"kTextAsTypographicLine", kTextAsTypographicLine}});
    // CreateBitmap receives this number as its plain int format and derives the bytes per pixel
    // from it.
    RegisterEnumeration(engine, "EPixelFormat", {{"k8Bits", k8Bits}, {"k24Bits", k24Bits}, {"k32Bits", k32Bits}});
    RegisterEnumeration(engine, "BlendMode",
                        {{"kDrawOpOver", kDrawOpOver},
                         {"kDrawOpXor", kDrawOpXor},
                         {"kDrawOpAdd", kDrawOpAdd},
                         {"kDrawOpMultiply", kDrawOpMultiply},
                         {"kDrawOpDifference", kDrawOpDifference}});
}

// Plain data: the engine copies these values bytewise and no constructor or destructor is
// registered. XYCoordinates goes first because Rectangle has properties of that type. The
// all-floats flag tells the engine how native calls return such a class, which GetTextSize relies
// on.
void RegisterValueTypes(asIScriptEngine& engine)
{
    engine.RegisterObjectType("XYCoordinates", sizeof(SXYCoordinates),
                              asOBJ_VALUE | asOBJ_POD | asOBJ_APP_CLASS | asOBJ_APP_CLASS_ALLFLOATS);
    engine.RegisterObjectProperty("XYCoordinates", "double x", offsetof(SXYCoordinates, x));
    engine.RegisterObjectProperty("XYCoordinates", "double y", offsetof(SXYCoordinates, y));
    engine.RegisterObjectType("Rectangle", sizeof(SRectangle), asOBJ_VALUE | asOBJ_POD | asOBJ_APP_CLASS);
    engine.RegisterObjectProperty("Rectangle", "XYCoordinates origin", offsetof(SRectangle, origin));
    engine.RegisterObjectProperty("Rectangle", "XYCoordinates size", offsetof(SRectangle, size));
}

// A counted reference type with the add-ref and release of its class.
template <class T>
void RegisterCountedType(asIScriptEngine& engine, const char* type)
{
    // The size is 0 because the engine never allocates such an object. No factory is registered
    // either, so scripts obtain instances only from functions and accessors.
    engine.RegisterObjectType(type, 0, asOBJ_REF);
    RegisterScriptBehaviours(engine, type,
                             {{asBEHAVE_ADDREF, CORVEL_SCRIPT_METHOD(T, AddRef, "void f()")},
                              {asBEHAVE_RELEASE, CORVEL_SCRIPT_METHOD(T, Release, "void f()")}});
}

// The two pattern wrappers share these four methods but are separate script types, so each gets
// its own registration with its own class.
template <class Pattern>
void RegisterPatternMethods(asIScriptEngine& engine, const char* type)
{
    RegisterScriptMethods(engine, type,
                          {CORVEL_SCRIPT_METHOD(Pattern, SelectAsSource, "void SelectAsSource()"),
                           CORVEL_SCRIPT_METHOD(Pattern, SelectAsMask, "void SelectAsMask()"),
                           CORVEL_SCRIPT_METHOD(Pattern, SetExtend, "void SetExtend(PatternExtend ext)"),
                           CORVEL_SCRIPT_METHOD(Pattern, SetFilter, "void SetFilter(PatternFilter filter)")});
}

// Patterns are registered before the factory that returns them, and the bitmap type has to exist
// already because SetBitmap takes one.
void RegisterFacets(asIScriptEngine& engine)
{
    RegisterCountedType<ScriptDrawSettings>(engine, "DrawSettings");
    // Both entries are set_ accessors without a get_ partner, so a script can assign lineWidth and
    // blendMode but not read them back.
    RegisterScriptMethods(
        engine, "DrawSettings",
        {CORVEL_SCRIPT_OBJ_FIRST(TFacetCall<&IDrawSettings::SetLineWidth>::Call,
                                 "void set_lineWidth(double x)"),
         CORVEL_SCRIPT_OBJ_FIRST(SetBlendModeForScript, "void set_blendMode(BlendMode x)")});

    RegisterCountedType<ScriptDrawPath>(engine, "DrawPath");
    // The declarations are written by hand and have to agree with the C++ parameters in number,
    // order and type; Arc, for instance, takes five doubles. Text alone goes through a function of
    // its own.
    RegisterScriptMethods(
        engine, "DrawPath",
        {CORVEL_SCRIPT_OBJ_FIRST(TFacetCall<&IDrawPath::MoveTo>::Call, "void MoveTo(double x,double y)"),
         CORVEL_SCRIPT_OBJ_FIRST(TFacetCall<&IDrawPath::RelMoveTo>::Call, "void RelMoveTo(double dx,double dy)"),
         CORVEL_SCRIPT_OBJ_FIRST(TFacetCall<&IDrawPath::LineTo>::Call, "void LineTo(double x,double y)"),
         CORVEL_SCRIPT_OBJ_FIRST(TFacetCall<&IDrawPath::CurveTo>::Call,
                                 "void CurveTo(double x1,double y1,double x2, double y2,double x3, double y3)"),
         CORVEL_SCRIPT_OBJ_FIRST(TFacetCall<&IDrawPath::RelLineTo>::Call, "void RelLineTo(double x,double y)"),
         CORVEL_SCRIPT_OBJ_FIRST(TFacetCall<&IDrawPath::RelCurveTo>::Call,
                                 "void RelCurveTo(double x1,double y1,double x2, double y2,double x3, double y3)"),
         CORVEL_SCRIPT_OBJ_FIRST(TFacetCall<&IDrawPath::Arc>::Call,
                                 "void Arc(double xc,double yc,double radius, double angle1,double angle2)"),
         CORVEL_SCRIPT_OBJ_FIRST(TFacetCall<&IDrawPath::ArcNegative>::Call,
                                 "void ArcNegative(double xc,double yc,double radius, double angle1,double angle2)"),
         CORVEL_SCRIPT_OBJ_FIRST(TFacetCall<&IDrawPath::Rectangle>::Call,
                                 "void Rectangle(double x1,double y1,double w, double h)"),
         CORVEL_SCRIPT_OBJ_FIRST(PathText, "void Text(const string&)"),
         CORVEL_SCRIPT_OBJ_FIRST(TFacetCall<&IDrawPath::NewSubPath>::Call, "void NewSubPath()"),
         CORVEL_SCRIPT_OBJ_FIRST(TFacetCall<&IDrawPath::Close>::Call, "void Close()"),
         CORVEL_SCRIPT_OBJ_FIRST(TFacetCall<&IDrawPath::Clear>::Call, "void Clear()")});

    RegisterCountedType<ScriptDrawTransform>(engine, "DrawTransform");
    // These use the checking functions above and not the generic facet call, because finite
    // arguments alone can still ruin the user space, as Scale(0, 1) does.
    RegisterScriptMethods(engine, "DrawTransform",
                          {CORVEL_SCRIPT_OBJ_FIRST(TranslateForScript, "void Translate(double x,double y)"),
                           CORVEL_SCRIPT_OBJ_FIRST(ScaleForScript, "void Scale(double sx,double sy)"),
                           CORVEL_SCRIPT_OBJ_FIRST(RotateForScript, "void Rotate(double x)")});

    RegisterCountedType<DrawPatternWrapper>(engine, "DrawPattern");
    RegisterPatternMethods<DrawPatternWrapper>(engine, "DrawPattern");
    RegisterCountedType<GradientDrawPatternWrapper>(engine, "GradientDrawPattern");
    RegisterPatternMethods<GradientDrawPatternWrapper>(engine, "GradientDrawPattern");
    // Colour stops exist on gradients only. They are bound straight to the wrapper's methods, so
    // no value is tested on the way there.
    RegisterScriptMethods(engine, "GradientDrawPattern",
                          {CORVEL_SCRIPT_METHOD(GradientDrawPatternWrapper, AddColorStopRGB,
                                                "void AddColorStopRGB(double offset,double r,double g,double b)"),
                           CORVEL_SCRIPT_METHOD(GradientDrawPatternWrapper, AddColorStopRGBA,
                                                "void AddColorStopRGBA(double offset,double r,double g,double b,double a)")});

    RegisterCountedType<ScriptDrawPatternSelect>(engine, "DrawPatternSelect");
    // A script's SetBitmap(bmp) arrives in SelectBitmap as offset 0, 0 with kExtendNone and
    // kFilterBilinear. The defaults are written with the full namespace, so they name the same
    // values wherever they are used.
    RegisterScriptMethods(
        engine, "DrawPatternSelect",
        {CORVEL_SCRIPT_OBJ_FIRST(TFacetCall<&IDrawPatternSelect::SetRGB>::Call, "void SetRGB(double r,double g,double b)"),
         CORVEL_SCRIPT_OBJ_FIRST(TFacetCall<&IDrawPatternSelect::SetRGBA>::Call,
                                 "void SetRGBA(double r,double g,double b,double a)"),
         CORVEL_SCRIPT_OBJ_FIRST(SelectBitmap, "void SetBitmap(const Bitmap& bmp,double x=0, double y=0,"
                                               "PatternExtend ext=Cv::Graphics::kExtendNone,"
                                               "PatternFilter filter=Cv::Graphics::kFilterBilinear)")});

    RegisterCountedType<ScriptDrawPatternFactory>(engine, "DrawPatternFactory");
    // Results are handles, and the reference that comes with each passes to the script. They can
    // be null, so a script has to expect that before using one.
    RegisterScriptMethods(
        engine, "DrawPatternFactory",
        {CORVEL_SCRIPT_OBJ_FIRST(NewRGB, "DrawPattern@ NewRGB(double r,double g,double b)"),
         CORVEL_SCRIPT_OBJ_FIRST(NewRGBA, "DrawPattern@ NewRGBA(double r,double g,double b,double a)"),
         CORVEL_SCRIPT_OBJ_FIRST(NewLinearGradient,
                                 "GradientDrawPattern@ NewLinearGradient(double x0,double y0,double x1,double y1)"),
         CORVEL_SCRIPT_OBJ_FIRST(NewRadialGradient,
                                 "GradientDrawPattern@ NewRadialGradient(double cx0,double cy0,double radius1,"
                                 "double cx1,double cy1,double radius2)")});

    RegisterCountedType<ScriptDrawFont>(engine, "DrawFont");
    // Both measuring methods default to the same mode, so a script that omits it gets a size and
    // extents measured alike.
    RegisterScriptMethods(
        engine, "DrawFont",
        {CORVEL_SCRIPT_OBJ_FIRST(SelectFontFace, "void SelectFontFace(const string& family, "
                                                 "FontSlant slant=Cv::Graphics::kFontSlantNormal, "
                                                 "FontWeight weight=Cv::Graphics::kFontWeightNormal)"),
         CORVEL_SCRIPT_OBJ_FIRST(TFacetCall<&IDrawFont::SetFontSize>::Call, "void SetFontSize(double size)"),
         CORVEL_SCRIPT_OBJ_FIRST(GetTextSize, "XYCoordinates GetTextSize(const string& text,"
                                              "TextExtentMode mode=Cv::Graphics::kTextAsTypographicLine)"),
         CORVEL_SCRIPT_OBJ_FIRST(GetTextExtents, "Rectangle GetTextExtents(const string& text,"
                                                 "TextExtentMode mode=Cv::Graphics::kTextAsTypographicLine)")});
}

// Needs the facet types in place, since each accessor's declaration names one of them.
void RegisterContext(asIScriptEngine& engine)
{
    RegisterCountedType<DrawSurfaceWrapper>(engine, "Context");
    // The accessors return references and not handles, so no reference count changes hands when a
    // script writes something like context.path.Close().
    RegisterScriptMethods(engine, "Context",
                          {CORVEL_SCRIPT_METHOD(DrawSurfaceWrapper, GetSettings, "DrawSettings& get_settings()"),
                           CORVEL_SCRIPT_METHOD(DrawSurfaceWrapper, GetPath, "DrawPath& get_path()"),
                           CORVEL_SCRIPT_METHOD(DrawSurfaceWrapper, GetSource, "DrawPatternSelect& get_source()"),
                           CORVEL_SCRIPT_METHOD(DrawSurfaceWrapper, GetMask, "DrawPatternSelect& get_mask()"),
                           CORVEL_SCRIPT_METHOD(DrawSurfaceWrapper, GetTransform, "DrawTransform& get_transform()"),
                           CORVEL_SCRIPT_METHOD(DrawSurfaceWrapper, GetFont, "DrawFont& get_font()"),
                           CORVEL_SCRIPT_METHOD(DrawSurfaceWrapper, GetPatterns, "DrawPatternFactory& get_patterns()"),
                           CORVEL_SCRIPT_METHOD(DrawSurfaceWrapper, Paint, "void Paint()"),
                           CORVEL_SCRIPT_METHOD(DrawSurfaceWrapper, PaintWithAlpha, "void PaintWithAlpha(double alpha)"),
                           CORVEL_SCRIPT_METHOD(DrawSurfaceWrapper, PaintWithMask, "void PaintWithMask()"),
                           CORVEL_SCRIPT_METHOD(DrawSurfaceWrapper, StrokePath, "void StrokePath()"),
                           CORVEL_SCRIPT_METHOD(DrawSurfaceWrapper, FillPath, "void FillPath()"),
                           CORVEL_SCRIPT_METHOD(DrawSurfaceWrapper, ClipWithPath, "void ClipWithPath()"),
                           CORVEL_SCRIPT_METHOD(DrawSurfaceWrapper, SaveState, "void SaveState()"),
                           CORVEL_SCRIPT_METHOD(DrawSurfaceWrapper, RestoreState, "void RestoreState()"),
                           CORVEL_SCRIPT_METHOD(DrawSurfaceWrapper, WriteText, "void WriteText(const string&)")});
}

// Filled when the program is loaded, before any engine asks for the library.
const bool g_Loadable = CASEngine::SetLibraryLoader("Cv::Graphics", &RegisterGraphicsScriptLibrary);

} // namespace

void RegisterGraphicsScriptLibrary(asIScriptEngine* engine)
{
    if (engine == nullptr)
        return;
    // A reference for the helpers below, which take the engine as never null.
    asIScriptEngine& registry = *engine;
    registry.SetDefaultNamespace("Cv::Graphics");
    RegisterEnumerations(registry);
    RegisterValueTypes(registry);
    // Only width and height are added at first. The facets need the type name, while BuildContext
    // has to wait until the context type is known.
    RegisterCountedType<BitmapWrapper>(registry, "Bitmap");
    RegisterScriptMethods(registry, "Bitmap",
                          {CORVEL_SCRIPT_METHOD(BitmapWrapper, GetWidth, "int get_width()const"),
                           CORVEL_SCRIPT_METHOD(BitmapWrapper, GetHeight, "int get_height()const")});
    RegisterScriptFunctions(
        registry, {CORVEL_SCRIPT_FUNCTION(LoadImageFile, "Bitmap@ LoadImageFile(const string& filePath)"),
                   CORVEL_SCRIPT_FUNCTION(SaveImageFile, "bool SaveImageFile(const Bitmap& bmp,const string& filePath)"),
                   CORVEL_SCRIPT_FUNCTION(CreateBitmap, "Bitmap@  CreateBitmap(int width,int height,"
                                                        "EPixelFormat format=Cv::Graphics::k32Bits)")});
    RegisterFacets(registry);
    RegisterContext(registry);
    // Completes the bitmap type now that its return type "Context" is registered.
    RegisterScriptMethods(registry, "Bitmap",
                          {CORVEL_SCRIPT_METHOD(BitmapWrapper, BuildContext, "Context@ BuildContext()")});
    RegisterScriptFunctions(registry,
                            {CORVEL_SCRIPT_FUNCTION(GetCurrentContext, "Context@ GetCurrentContext()")});
    // Puts the default namespace back to the global one, so that whatever is registered next does
    // not end up under "Cv::Graphics".
    registry.SetDefaultNamespace("");
    // The constant matters for its initialiser, which enters the library in the table. Its value
    // is not looked at; this mention makes it count as used.
    static_cast<void>(g_Loadable);
}

} // namespace Corvel::AngelScriptEngine
