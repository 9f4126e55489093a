/*
 * Lets a test see what drawing code asked of its surface, as text and in order. The getters hand
 * out this same object, or one of its two selectors for source and mask, so calls made through
 * different interfaces land in one shared list. A test passes the surface to the code, compares
 * the list with expected strings and clears it between steps. Queries give fixed answers, and
 * neither they nor the font and pattern calls are written down.
 */
#pragma once

#include "Graphics/IBitmap.h"
#include "Graphics/IDrawClipping.h"
#include "Graphics/IDrawFont.h"
#include "Graphics/IDrawPath.h"
#include "Graphics/IDrawPatternFactory.h"
#include "Graphics/IDrawPatternSelect.h"
#include "Graphics/IDrawSettings.h"
#include "Graphics/IDrawSurface.h"
#include "Graphics/IDrawTransform.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace CorvelTest
{

// A surface that draws nothing and writes down every call it receives, as
// "Name(arg, arg)" with numbers printed by %g. The clip extents it answers are set by
// the test.
class RecordingDrawSurface : public Corvel::Graphics::IDrawSurface,
                             private Corvel::Graphics::IDrawSettings,
                             private Corvel::Graphics::IDrawPath,
                             private Corvel::Graphics::IDrawTransform,
                             private Corvel::Graphics::IDrawClipping,
                             private Corvel::Graphics::IDrawFont,
                             private Corvel::Graphics::IDrawPatternFactory
{
public:
    // A call without arguments is stored as its bare name, so the expected text is "Paint" and not
    // "Paint()".
    std::vector<std::string> calls;
    // Handed out unchanged by GetClipExtents: recorded transforms and ClipWithPath do not move or
    // shrink it, so a test that needs another clip has to set it here.
    Corvel::Geometry::Rectangle<double> clipExtents{0, 0, 100, 100};

    void Forget() { calls.clear(); }

    // Null tells a caller that asks for an optional interface that there is none.
    const void* GetInterface(const char*) const override { return nullptr; }
    void* GetInterface(const char*) override { return nullptr; }

    // The interface bases are private, so the conversion from this class to them works in here but
    // not in a test. Outside code has to come through these getters, as it would with a real
    // surface.
    Corvel::Graphics::IDrawSettings& GetSettings() override { return *this; }
    Corvel::Graphics::IDrawPath& GetPath() override { return *this; }
    Corvel::Graphics::IDrawPatternSelect& GetSource() override { return m_Source; }
    Corvel::Graphics::IDrawPatternSelect& GetMask() override { return m_Mask; }
    Corvel::Graphics::IDrawTransform& GetTransform() override { return *this; }
    Corvel::Graphics::IDrawClipping& GetClipping() override { return *this; }
    Corvel::Graphics::IDrawFont& GetFont() override { return *this; }
    Corvel::Graphics::IDrawPatternFactory& GetPatterns() override { return *this; }

    void Paint() override { Log("Paint"); }
    void PaintWithAlpha(double alpha) override { Log("PaintWithAlpha", {alpha}); }
    void PaintWithMask() override { Log("PaintWithMask"); }
    void StrokePath() override { Log("StrokePath"); }
    void FillPath() override { Log("FillPath"); }
    void ClipWithPath() override { Log("ClipWithPath"); }
    // Log takes numbers only, so text is joined by hand. It is neither quoted nor escaped: the
    // text "a, b" reads "WriteText(a, b)". The pointer must not be null, because it is appended to
    // a std::string.
    void WriteText(const char* text) override { calls.push_back(std::string("WriteText(") + text + ")"); }
    void SaveState() override { Log("SaveState"); }
    void RestoreState() override { Log("RestoreState"); }
    void PushGroup() override { Log("PushGroup"); }
    // The group is logged but yields no pattern, so the code under test has to cope with null
    // here.
    Corvel::Graphics::IDrawPattern* PopGroup() override
    {
        Log("PopGroup");
        return nullptr;
    }
    void ShowPage() override { Log("ShowPage"); }
    void BeginNativeDrawing() override { Log("BeginNativeDrawing"); }
    void EndNativeDrawing() override { Log("EndNativeDrawing"); }
    // One device pixel per unit keeps the logged numbers free of any display scale.
    std::pair<double, double> GetDeviceScale() override { return {1, 1}; }
    // Coordinates stay as they came, so the log shows the values the caller computed, not snapped
    // ones.
    void SnapToDevicePixel(double&, double&) override {}

    // Each value goes through %g, which keeps six significant digits: 0.1234567 is logged as
    // 0.123457 and 1234567 as 1.23457e+06. Expected strings must be written the same way. Enum
    // arguments arrive cast to double and show as their plain number.
    void Log(const char* name, std::initializer_list<double> args = {})
    {
        std::string text = name;
        if (args.size() > 0)
        {
            text += "(";
            bool first = true;
            for (double value : args)
            {
                // The longest %g output for a double, such as -1.79769e+308, takes 13 characters,
                // so nothing is cut off.
                char buffer[32];
                std::snprintf(buffer, sizeof buffer, "%g", value);
                text += first ? "" : ", ";
                text += buffer;
                first = false;
            }
            text += ")";
        }
        calls.push_back(text);
    }

private:
    // Source and mask share one interface, so each selector puts its prefix before the name. The
    // same call then reads "Source.SetRGB(1, 0, 0)" or "Mask.SetRGB(1, 0, 0)", and both go into
    // the owner's single list.
    class Selector : public Corvel::Graphics::IDrawPatternSelect
    {
    public:
        Selector(RecordingDrawSurface& owner, const char* prefix) : m_Owner(owner), m_Prefix(prefix) {}
        void SetRGB(double r, double g, double b) override { m_Owner.Log((m_Prefix + "SetRGB").c_str(), {r, g, b}); }
        void SetRGBA(double r, double g, double b, double a) override
        {
            m_Owner.Log((m_Prefix + "SetRGBA").c_str(), {r, g, b, a});
        }
        // The bitmap itself leaves no trace in the log; what can be checked is its position and
        // the numbers of the extend and filter modes.
        void SetBitmap(const Corvel::Graphics::IBitmap&, double x, double y, Corvel::Graphics::PatternExtend extend,
                       Corvel::Graphics::PatternFilter filter) override
        {
            m_Owner.Log((m_Prefix + "SetBitmap").c_str(), {x, y, double(extend), double(filter)});
        }

    private:
        // Bound at construction for good. Pass the surface by reference, since the selectors of a
        // copy would go on logging into the original.
        RecordingDrawSurface& m_Owner;
        std::string m_Prefix;
    };

    // Settings.
    void SetAntialias(Corvel::Graphics::AntialiasMode mode) override { Log("SetAntialias", {double(mode)}); }
    void SetBlendMode(Corvel::Graphics::BlendMode mode) override { Log("SetBlendMode", {double(mode)}); }
    void SetFillRule(Corvel::Graphics::FillRule rule) override { Log("SetFillRule", {double(rule)}); }
    void SetTolerance(double tolerance) override { Log("SetTolerance", {tolerance}); }
    void SetLineWidth(double width) override { Log("SetLineWidth", {width}); }
    void SetLineCap(Corvel::Graphics::LineCap cap) override { Log("SetLineCap", {double(cap)}); }
    void SetLineJoin(Corvel::Graphics::LineJoin join) override { Log("SetLineJoin", {double(join)}); }
    // Only the number of lengths and the offset are logged: two lengths at offset 0 give
    // "SetDash(2, 0)", whatever the lengths are.
    void SetDash(const double*, int count, double offset) override { Log("SetDash", {double(count), offset}); }

    // Path.
    void MoveTo(double x, double y) override { Log("MoveTo", {x, y}); }
    void LineTo(double x, double y) override { Log("LineTo", {x, y}); }
    void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) override
    {
        Log("CurveTo", {x1, y1, x2, y2, x3, y3});
    }
    void Arc(double xc, double yc, double r, double a1, double a2) override { Log("Arc", {xc, yc, r, a1, a2}); }
    void ArcNegative(double xc, double yc, double r, double a1, double a2) override
    {
        Log("ArcNegative", {xc, yc, r, a1, a2});
    }
    void Rectangle(double x, double y, double w, double h) override { Log("Rectangle", {x, y, w, h}); }
    void RelMoveTo(double dx, double dy) override { Log("RelMoveTo", {dx, dy}); }
    void RelLineTo(double dx, double dy) override { Log("RelLineTo", {dx, dy}); }
    void RelCurveTo(double a, double b, double c, double d, double e, double f) override
    {
        Log("RelCurveTo", {a, b, c, d, e, f});
    }
    void Text(const char* text) override { calls.push_back(std::string("Text(") + text + ")"); }
    void NewSubPath() override { Log("NewSubPath"); }
    void Close() override { Log("Close"); }
    void Clear() override { Log("Clear"); }
    // Does not follow the path calls logged before it.
    Corvel::Geometry::Rectangle<double> GetExtents() override { return {}; }

    // Transform.
    void Translate(double x, double y) override { Log("Translate", {x, y}); }
    void Scale(double sx, double sy) override { Log("Scale", {sx, sy}); }
    void Rotate(double degrees) override { Log("Rotate", {degrees}); }

    // Clipping.
    Corvel::Geometry::Rectangle<double> GetClipExtents() override { return clipExtents; }
    Corvel::Graphics::CClipRectangleIterator* GetClipRectangles() override { return nullptr; }
    // No point is ever reported as clipped away, so code that tests points first still draws.
    bool IsInClip(double, double) override { return true; }

    // Font.
    Corvel::Geometry::Rectangle<double> GetTextExtents(const char*, Corvel::Graphics::TextExtentMode) override
    {
        return {};
    }
    // Text measures zero by zero, so positions worked out from text size collapse onto their
    // starting point.
    std::pair<double, double> GetTextSize(const char*, Corvel::Graphics::TextExtentMode) override { return {}; }
    // The font setters leave nothing in the list, so a test cannot check a font choice through it.
    void SelectFontFace(const char*, Corvel::Graphics::FontSlant, Corvel::Graphics::FontWeight) override {}
    void SetFontSize(double) override {}
    void SetNativeFont(PangoFont*) override {}
    void SetFont(const Corvel::Graphics::IFont*) override {}

    // Patterns.
    Corvel::Graphics::IDrawPattern* NewRGB(double, double, double) override { return nullptr; }
    // Pattern creation is not logged either, and like the other factory methods gives null.
    Corvel::Graphics::IDrawPattern* NewRGBA(double, double, double, double) override { return nullptr; }
    Corvel::Graphics::IDrawPattern* NewBitmapPattern(const Corvel::Graphics::IBitmap&, double, double) override
    {
        return nullptr;
    }
    Corvel::Graphics::IGradientDrawPattern* NewLinearGradient(double, double, double, double) override
    {
        return nullptr;
    }
    Corvel::Graphics::IGradientDrawPattern* NewRadialGradient(double, double, double, double, double,
                                                              double) override
    {
        return nullptr;
    }

    // Handing out *this during construction is fine here, because the selector stores the
    // reference and does not log until it is called.
    Selector m_Source{*this, "Source."};
    Selector m_Mask{*this, "Mask."};
};

// Whether the surface was sent this call.
inline bool Contains(const std::vector<std::string>& calls, const std::string& call)
{
    // Compares whole strings, so "Paint" does not match "PaintWithAlpha(0.5)". Neither order nor
    // number of calls is checked.
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

} // namespace CorvelTest
