#pragma once

#include "Graphics/IDrawClipping.h"
#include "Graphics/IDrawFont.h"
#include "Graphics/IDrawPath.h"
#include "Graphics/IDrawPatternFactory.h"
#include "Graphics/IDrawPatternSelect.h"
#include "Graphics/IDrawSettings.h"
#include "Graphics/IDrawSurface.h"
#include "Graphics/IDrawTransform.h"
#include "Graphics/IGradientDrawPattern.h"
#include "Graphics/TextHelpers.h"

#include <cairo.h>

#include <string>

namespace Corvel::Graphics
{

class IBitmap;

// Keeps the last text brought into the form cairo is given, until the next one. An
// invalid UTF-8 text becomes null: cairo would turn its context into a sticky error.
class CairoTextBuffer
{
public:
    // The text as cairo takes it; never null.
    const char* Convert(const char* text);

private:
    CComposedText m_Text;
};

// The current path of a surface's cairo context.
class CairoPath : public IDrawPath
{
public:
    explicit CairoPath(cairo_t* const& cairo) : m_Cairo(cairo) {}

    void MoveTo(double x, double y) override;
    void LineTo(double x, double y) override;
    void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) override;
    void Arc(double xc, double yc, double radius, double angle1, double angle2) override;
    void ArcNegative(double xc, double yc, double radius, double angle1, double angle2) override;
    void Rectangle(double x, double y, double width, double height) override;
    void RelMoveTo(double dx, double dy) override;
    void RelLineTo(double dx, double dy) override;
    void RelCurveTo(double dx1, double dy1, double dx2, double dy2, double dx3, double dy3) override;
    void Text(const char* text) override;
    void NewSubPath() override;
    void Close() override;
    void Clear() override;
    Geometry::Rectangle<double> GetExtents() override;

private:
    // The surface's own field: a detached surface swaps its context for an inert one.
    cairo_t* const& m_Cairo;
    CairoTextBuffer m_Text;
};

class CairoDrawSurface;

// A paint holding one reference to its cairo pattern; it refers to the surface that made it.
class CairoPattern : public virtual IDrawPattern
{
public:
    // Takes over the caller's reference to the pattern.
    CairoPattern(CairoDrawSurface& surface, cairo_pattern_t* pattern) : m_Surface(surface), m_Pattern(pattern)
    {
    }
    ~CairoPattern() override { cairo_pattern_destroy(m_Pattern); }
    CairoPattern(const CairoPattern&) = delete;
    CairoPattern& operator=(const CairoPattern&) = delete;

    void SelectAsSource() override;
    void SelectAsMask() override;
    void SetExtend(PatternExtend extend) override;
    void SetFilter(PatternFilter filter) override;

protected:
    CairoDrawSurface& m_Surface;
    cairo_pattern_t* m_Pattern;
};

class CairoGradientPattern : public CairoPattern, public IGradientDrawPattern
{
public:
    using CairoPattern::CairoPattern;

    void AddColorStopRGB(double offset, double r, double g, double b) override;
    void AddColorStopRGBA(double offset, double r, double g, double b, double a) override;
};

// The clip as a list of user-space rectangles, in the end state until First.
class CairoRectanglesIterator : public CClipRectangleIterator
{
public:
    // Takes over the list.
    explicit CairoRectanglesIterator(cairo_rectangle_list_t* list) : m_List(list) {}
    ~CairoRectanglesIterator() override { cairo_rectangle_list_destroy(m_List); }
    CairoRectanglesIterator(const CairoRectanglesIterator&) = delete;
    CairoRectanglesIterator& operator=(const CairoRectanglesIterator&) = delete;

    bool IsEnd() const override;
    void SetEnd() override { m_Index = -1; }
    void First() override { m_Index = 0; }
    void Next() override
    {
        if (m_Index >= 0)
            ++m_Index;
    }
    const Geometry::Rectangle<double>& Get() const override;

private:
    cairo_rectangle_list_t* m_List;
    int m_Index = -1;
    mutable Geometry::Rectangle<double> m_Current;
};

// The drawing surface over one cairo context; its facets are views of this object.
class CairoDrawSurface : public virtual IDrawSurface,
                         private IDrawSettings,
                         private IDrawTransform,
                         private IDrawClipping,
                         private IDrawFont,
                         private IDrawPatternFactory
{
public:
    // Takes its own reference to the context.
    explicit CairoDrawSurface(cairo_t* cairo);
    ~CairoDrawSurface() override;
    CairoDrawSurface(const CairoDrawSurface&) = delete;
    CairoDrawSurface& operator=(const CairoDrawSurface&) = delete;

    const void* GetInterface(const char* interfaceID) const override;
    void* GetInterface(const char* interfaceID) override;

    IDrawSettings& GetSettings() override { return *this; }
    IDrawPath& GetPath() override { return m_Path; }
    IDrawPatternSelect& GetSource() override { return m_Source; }
    IDrawPatternSelect& GetMask() override { return m_Mask; }
    IDrawTransform& GetTransform() override { return *this; }
    IDrawClipping& GetClipping() override { return *this; }
    IDrawFont& GetFont() override { return *this; }
    IDrawPatternFactory& GetPatterns() override { return *this; }

    void Paint() override;
    void PaintWithAlpha(double alpha) override;
    void PaintWithMask() override;
    void StrokePath() override;
    void FillPath() override;
    void ClipWithPath() override;
    void WriteText(const char* text) override;
    void SaveState() override;
    void RestoreState() override;
    void PushGroup() override;
    IDrawPattern* PopGroup() override;
    void ShowPage() override;
    void BeginNativeDrawing() override;
    void EndNativeDrawing() override;
    std::pair<double, double> GetDeviceScale() override;
    void SnapToDevicePixel(double& x, double& y) override;

    cairo_t* GetCairo() const { return m_Cairo; }
    // Takes a reference to the pattern (null removes the mask) and drops the previous one.
    void SetMaskPattern(cairo_pattern_t* pattern);

protected:
    // Releases the context; from then on the surface draws nothing.
    void ReleaseCairo();

private:
    class CairoSourcePatternSelector : public IDrawPatternSelect
    {
    public:
        explicit CairoSourcePatternSelector(cairo_t* const& cairo) : m_Cairo(cairo) {}
        void SetRGB(double r, double g, double b) override;
        void SetRGBA(double r, double g, double b, double a) override;
        void SetBitmap(const IBitmap& bitmap, double x, double y, PatternExtend extend,
                       PatternFilter filter) override;

    private:
        cairo_t* const& m_Cairo;
    };

    class CairoMaskPatternSelector : public IDrawPatternSelect
    {
    public:
        explicit CairoMaskPatternSelector(CairoDrawSurface& surface) : m_Surface(surface) {}
        void SetRGB(double r, double g, double b) override;
        void SetRGBA(double r, double g, double b, double a) override;
        void SetBitmap(const IBitmap& bitmap, double x, double y, PatternExtend extend,
                       PatternFilter filter) override;

    private:
        CairoDrawSurface& m_Surface;
    };

    // IDrawSettings
    void SetAntialias(AntialiasMode mode) override;
    void SetBlendMode(BlendMode mode) override;
    void SetFillRule(FillRule rule) override;
    void SetTolerance(double tolerance) override;
    void SetLineWidth(double width) override;
    void SetLineCap(LineCap cap) override;
    void SetLineJoin(LineJoin join) override;
    void SetDash(const double* dashes, int count, double offset) override;
    // IDrawTransform
    void Translate(double x, double y) override;
    void Scale(double sx, double sy) override;
    void Rotate(double degrees) override;
    // IDrawClipping
    Geometry::Rectangle<double> GetClipExtents() override;
    CClipRectangleIterator* GetClipRectangles() override;
    bool IsInClip(double x, double y) override;
    // IDrawFont
    Geometry::Rectangle<double> GetTextExtents(const char* text, TextExtentMode mode) override;
    std::pair<double, double> GetTextSize(const char* text, TextExtentMode mode) override;
    void SelectFontFace(const char* family, FontSlant slant, FontWeight weight) override;
    void SetFontSize(double size) override;
    void SetNativeFont(PangoFont* font) override;
    void SetFont(const IFont* font) override;
    // IDrawPatternFactory
    IDrawPattern* NewRGB(double r, double g, double b) override;
    IDrawPattern* NewRGBA(double r, double g, double b, double a) override;
    IDrawPattern* NewBitmapPattern(const IBitmap& bitmap, double x, double y) override;
    IGradientDrawPattern* NewLinearGradient(double x0, double y0, double x1, double y1) override;
    IGradientDrawPattern* NewRadialGradient(double cx0, double cy0, double radius0, double cx1, double cy1,
                                            double radius1) override;

    void SetTextAntialias(int quality);
    void UseNativeFace(PangoFont* font);
    IBitmap* GetBitmapView();

    cairo_t* m_Cairo;
    CairoPath m_Path{m_Cairo};
    cairo_pattern_t* m_MaskPattern = nullptr;
    IBitmap* m_BitmapView = nullptr;
    bool m_BitmapViewMade = false;
    CairoMaskPatternSelector m_Mask{*this};
    CairoSourcePatternSelector m_Source{m_Cairo};
    CairoTextBuffer m_Text;
};

// The maker that bitmaps use for their surfaces unless another is installed.
IDrawSurface* NewCairoDrawSurface(cairo_t* cairo);

} // namespace Corvel::Graphics
