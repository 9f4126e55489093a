/*
 * Implements the drawing interface on a cairo context: paths, text, clips, transforms, groups, and
 * patterns used as source or mask. Nearly everything goes straight to the context, which holds the
 * state; the mask pattern and the bitmap view are kept in the surface itself, as cairo has no
 * current mask. Because an error in a cairo context is sticky and silences all later drawing,
 * several calls check their input first and drop what cairo could not take. Paths stay in the
 * context after stroking, filling and clipping until they are cleared. The surface and the
 * patterns hold counted references to cairo's objects.
 */
#include "Graphics/CairoDrawSurface.h"
#include "Graphics/TextHelpers.h"

#include "Graphics/CairoGlue.h"
#include "Graphics/IBitmap.h"
#include "Graphics/IFont.h"
#include "Graphics/IFontDescription.h"
#include "Platform/CoreGraphics/CoreGraphics.h"

#include <glib.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace Corvel::Graphics
{

namespace
{

// Callers give angles in degrees, for arcs as well as rotations; cairo wants radians.
constexpr double kRadiansPerDegree = G_PI / 180.0;
constexpr double kFullTurn = 2 * G_PI;
// cairo's coordinates are 24.8 fixed-point numbers: device distances beyond this wrap.
constexpr double kFixedPointRange = 8388608.0;
// Up to here half a turn added to an angle still changes it by about half a turn.
constexpr double kLargestPlainAngle = kFullTurn * 1024;
// FreeType takes sizes up to 65535 pixels; once it refused one, its face takes no new size
// for the rest of the process.
constexpr double kLargestGlyphPixels = 16384.0;

// The arc's angles in radians, brought to where cairo draws them in bounded time, or false
// when it cannot draw them: cairo asserts on a non-finite angle, spends seconds on an arc of
// many turns or on a radius past its fixed-point range, and draws no arc from an angle so
// large that half a turn no longer changes it. The turns beyond two keep their
// parity, so that fills come out the same under both fill rules; other arcs are untouched.
bool PrepareArc(cairo_t* cairo, double xc, double yc, double radius, double& angle1, double& angle2,
                bool negative)
{
    if (!std::isfinite(xc) || !std::isfinite(yc) || !std::isfinite(radius))
        return false;
    const double from = angle1 * kRadiansPerDegree, to = angle2 * kRadiansPerDegree;
    double span = negative ? from - to : to - from;
    if (!std::isfinite(from) || !std::isfinite(to) || !std::isfinite(span))
        return false;
    // Both axes are taken to device space, since the transform may stretch them differently, and
    // the longer one decides. The range is 2^23, so a radius of 5,000,000 passes at scale 1 but
    // not at scale 2, where it becomes 10,000,000. The negated comparison also refuses NaN.
    double rx = radius, ry = 0, sx = 0, sy = radius;
    cairo_user_to_device_distance(cairo, &rx, &ry);
    cairo_user_to_device_distance(cairo, &sx, &sy);
    const double deviceRadius = std::max(std::hypot(rx, ry), std::hypot(sx, sy));
    if (!(deviceRadius <= kFixedPointRange))
        return false;
    // The angles are written back in radians just here, once every check has passed; after a false
    // return they are still in degrees.
    angle1 = from;
    angle2 = to;
    bool reduced = false;
    if (span > 2 * kFullTurn)
    {
        // An odd number of whole turns becomes one and an even number two, with the remainder
        // kept: 5.25 turns are drawn as 1.25, and 6.25 turns as 2.25. Both ends of the arc stay
        // where they were.
        const double turns = std::floor(span / kFullTurn);
        span = std::fmod(span, kFullTurn) + (std::fmod(turns, 2.0) == 1.0 ? 1 : 2) * kFullTurn;
        reduced = true;
    }
    // A start beyond 1024 turns is brought back by whole turns, which keeps its direction: 2000.25
    // turns start at a quarter turn.
    if (std::abs(from) > kLargestPlainAngle)
    {
        angle1 = std::fmod(from, kFullTurn);
        reduced = true;
    }
    // The end is rebuilt from the start and the span, so shifting the start leaves the length of
    // the arc alone. An arc that needed no change keeps the exact end it was given.
    if (reduced)
        angle2 = negative ? angle1 - span : angle1 + span;
    return true;
}

// Text in a font whose glyphs would be too large for FreeType, or not finite, is left out:
// cairo would turn the context into a sticky error, and FreeType's face would refuse every
// later size as well.
bool FontIsDrawable(cairo_t* cairo)
{
    cairo_matrix_t font, user;
    cairo_get_font_matrix(cairo, &font);
    cairo_get_matrix(cairo, &user);
    double deviceX = 1, deviceY = 1;
    // Text inside a pushed group lands on the group's surface, so that surface's scale counts
    // rather than the scale of the context's own target.
    cairo_surface_get_device_scale(cairo_get_group_target(cairo), &deviceX, &deviceY);
    cairo_matrix_t device;
    cairo_matrix_init_scale(&device, deviceX, deviceY);
    cairo_matrix_t glyphs;
    // cairo applies the first matrix first, so glyphs go from font size to user transform to
    // backing pixels. A 12 unit font under a scale of 2 on a surface of scale 2 is 48 pixels.
    cairo_matrix_multiply(&glyphs, &font, &user);
    cairo_matrix_multiply(&glyphs, &glyphs, &device);
    // The largest stretch of the matrix is at most the root of its squared entries.
    const double largest = std::sqrt(glyphs.xx * glyphs.xx + glyphs.yx * glyphs.yx + glyphs.xy * glyphs.xy +
                                     glyphs.yy * glyphs.yy);
    // The root overstates an even scale by the square root of 2: 48 pixels give about 67.9, so
    // evenly scaled text is left out from about 11,585 pixels on. NaN fails the comparison and is
    // left out too.
    return largest <= kLargestGlyphPixels;
}

// Takes over the caller's reference. cairo reports a failed creation through an error pattern, not
// through null; turning that into null lets the callers test the pointer alone, and keeps a broken
// pattern from passing its error on to the context.
cairo_pattern_t* CheckedPattern(cairo_pattern_t* pattern)
{
    if (pattern != nullptr && cairo_pattern_status(pattern) != CAIRO_STATUS_SUCCESS)
    {
        cairo_pattern_destroy(pattern);
        return nullptr;
    }
    return pattern;
}

} // namespace

const char* CairoTextBuffer::Convert(const char* text)
{
    // Composed and valid: a broken sequence would put cairo in its sticky error state.
    return ComposeTextInto(m_Text, text);
}

// CairoPath

void CairoPath::MoveTo(double x, double y)
{
    // Points are transformed as they are added, so a later change of the transform does not move
    // the path built so far.
    cairo_move_to(m_Cairo, x, y);
}

void CairoPath::LineTo(double x, double y)
{
    cairo_line_to(m_Cairo, x, y);
}

void CairoPath::CurveTo(double x1, double y1, double x2, double y2, double x3, double y3)
{
    cairo_curve_to(m_Cairo, x1, y1, x2, y2, x3, y3);
}

void CairoPath::Arc(double xc, double yc, double radius, double angle1, double angle2)
{
    // The angles are this method's own copies, which PrepareArc turns into radians. A refused arc
    // adds nothing to the path, not even a line to its start.
    if (PrepareArc(m_Cairo, xc, yc, radius, angle1, angle2, false))
        cairo_arc(m_Cairo, xc, yc, radius, angle1, angle2);
}

void CairoPath::ArcNegative(double xc, double yc, double radius, double angle1, double angle2)
{
    if (PrepareArc(m_Cairo, xc, yc, radius, angle1, angle2, true))
        cairo_arc_negative(m_Cairo, xc, yc, radius, angle1, angle2);
}

void CairoPath::Rectangle(double x, double y, double width, double height)
{
    cairo_rectangle(m_Cairo, x, y, width, height);
}

void CairoPath::RelMoveTo(double dx, double dy)
{
    // The relative calls need a current point; without one cairo puts the context in its error
    // state.
    cairo_rel_move_to(m_Cairo, dx, dy);
}

void CairoPath::RelLineTo(double dx, double dy)
{
    cairo_rel_line_to(m_Cairo, dx, dy);
}

void CairoPath::RelCurveTo(double dx1, double dy1, double dx2, double dy2, double dx3, double dy3)
{
    cairo_rel_curve_to(m_Cairo, dx1, dy1, dx2, dy2, dx3, dy3);
}

void CairoPath::Text(const char* text)
{
    // Checked before converting, as even measuring an oversized glyph can trip FreeType. The
    // outlines start at the current point and join the path, to be filled or stroked like any
    // other shape.
    if (!FontIsDrawable(m_Cairo))
        return;
    if (const char* converted = m_Text.Convert(text))
        cairo_text_path(m_Cairo, converted);
}

void CairoPath::NewSubPath()
{
    // Without a new sub-path, an arc is joined to the current point by a straight line.
    cairo_new_sub_path(m_Cairo);
}

void CairoPath::Close()
{
    cairo_close_path(m_Cairo);
}

void CairoPath::Clear()
{
    cairo_new_path(m_Cairo);
}

Geometry::Rectangle<double> CairoPath::GetExtents()
{
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    cairo_path_extents(m_Cairo, &x1, &y1, &x2, &y2);
    return {x1, y1, x2, y2};
}

// Patterns

void CairoPattern::SelectAsSource()
{
    cairo_set_source(m_Surface.GetCairo(), m_Pattern);
}

void CairoPattern::SelectAsMask()
{
    // The surface takes its own reference, so the mask stays selected after this object is gone.
    // Until another mask is set, later changes to this pattern show in the mask as well.
    m_Surface.SetMaskPattern(m_Pattern);
}

void CairoPattern::SetExtend(PatternExtend extend)
{
    cairo_pattern_set_extend(m_Pattern, static_cast<cairo_extend_t>(extend));
}

void CairoPattern::SetFilter(PatternFilter filter)
{
    cairo_pattern_set_filter(m_Pattern, static_cast<cairo_filter_t>(filter));
}

void CairoGradientPattern::AddColorStopRGB(double offset, double r, double g, double b)
{
    cairo_pattern_add_color_stop_rgb(m_Pattern, offset, r, g, b);
}

void CairoGradientPattern::AddColorStopRGBA(double offset, double r, double g, double b, double a)
{
    cairo_pattern_add_color_stop_rgba(m_Pattern, offset, r, g, b, a);
}

// CairoRectanglesIterator

bool CairoRectanglesIterator::IsEnd() const
{
    // A missing list reads as one that has already ended, so a loop over it does nothing.
    return m_List == nullptr || m_Index < 0 || m_Index >= m_List->num_rectangles;
}

const Geometry::Rectangle<double>& CairoRectanglesIterator::Get() const
{
    // Valid just while IsEnd is false. The result refers to the iterator's single cached
    // rectangle, which the next call overwrites; copy it to keep it.
    const cairo_rectangle_t& r = m_List->rectangles[m_Index];
    m_Current = {r.x, r.y, r.width, r.height};
    return m_Current;
}

// CairoDrawSurface

CairoDrawSurface::CairoDrawSurface(cairo_t* cairo) : m_Cairo(cairo_reference(cairo)) {}

CairoDrawSurface::~CairoDrawSurface()
{
    // Drops the surface's reference to the mask. cairo_destroy below gives back the one reference
    // the constructor took, so a context the creator still holds lives on.
    SetMaskPattern(nullptr);
    delete m_BitmapView;
    cairo_destroy(m_Cairo);
}

void CairoDrawSurface::ReleaseCairo()
{
    SetMaskPattern(nullptr);
    delete m_BitmapView;
    m_BitmapView = nullptr;
    // Marks the view as made although it is null, so that GetBitmapView does not try to create one
    // for the inert context.
    m_BitmapViewMade = true;
    cairo_destroy(m_Cairo);
    // An inert context: every call on it does nothing, so the facets need no checks.
    m_Cairo = cairo_create(nullptr);
}

const void* CairoDrawSurface::GetInterface(const char* interfaceID) const
{
    return const_cast<CairoDrawSurface*>(this)->GetInterface(interfaceID);
}

void* CairoDrawSurface::GetInterface(const char* interfaceID)
{
    // The null pointer status is what cairo_create(nullptr) leaves behind, so after ReleaseCairo
    // no interface is handed out.
    if (interfaceID == nullptr || cairo_status(m_Cairo) == CAIRO_STATUS_NULL_POINTER)
        return nullptr;
    // Identifiers are compared by content, so equal strings at different addresses match. The
    // context is returned without an added reference.
    if (std::strcmp(interfaceID, kCairoContextInterfaceID) == 0)
        return m_Cairo;
    if (std::strcmp(interfaceID, kNativeContextInterfaceID) == 0)
        return GetCGContextOfCairoContext(m_Cairo);
    if (std::strcmp(interfaceID, kBitmapInterfaceID) == 0)
        return GetBitmapView();
    return nullptr;
}

IBitmap* CairoDrawSurface::GetBitmapView()
{
    // The flag, not the pointer, records the attempt: a context that gave no bitmap is not asked
    // again at each call.
    if (!m_BitmapViewMade)
    {
        m_BitmapView = CreateBitmapForCairoContext(m_Cairo);
        m_BitmapViewMade = true;
    }
    return m_BitmapView;
}

void CairoDrawSurface::SetMaskPattern(cairo_pattern_t* pattern)
{
    // The new pattern is referenced before the old one is released. Setting the present mask again
    // would otherwise free it when this surface held its last reference. Null clears the mask.
    if (pattern != nullptr)
        cairo_pattern_reference(pattern);
    cairo_pattern_destroy(m_MaskPattern);
    m_MaskPattern = pattern;
}

void CairoDrawSurface::Paint()
{
    cairo_paint(m_Cairo);
}

void CairoDrawSurface::PaintWithAlpha(double alpha)
{
    cairo_paint_with_alpha(m_Cairo, alpha);
}

void CairoDrawSurface::PaintWithMask()
{
    // The mask stays selected afterwards; with none set, the source covers the whole clip.
    if (m_MaskPattern != nullptr)
        cairo_mask(m_Cairo, m_MaskPattern);
    else
        cairo_paint(m_Cairo);
}

void CairoDrawSurface::StrokePath()
{
    // The preserving calls leave the path in place, so one path can be filled and then stroked. A
    // caller starting a new shape has to clear it first.
    cairo_stroke_preserve(m_Cairo);
}

void CairoDrawSurface::FillPath()
{
    cairo_fill_preserve(m_Cairo);
}

void CairoDrawSurface::ClipWithPath()
{
    cairo_clip_preserve(m_Cairo);
}

void CairoDrawSurface::WriteText(const char* text)
{
    if (!FontIsDrawable(m_Cairo))
        return;
    if (const char* converted = m_Text.Convert(text))
        cairo_show_text(m_Cairo, converted);
}

void CairoDrawSurface::SaveState()
{
    // Covers the context's settings, such as transform, clip, source and font. The current path
    // and m_MaskPattern are not part of it, so a mask chosen after this call is still selected
    // after RestoreState.
    cairo_save(m_Cairo);
}

void CairoDrawSurface::RestoreState()
{
    // Each call needs an earlier SaveState; an unmatched one puts the context in its error state.
    cairo_restore(m_Cairo);
}

void CairoDrawSurface::PushGroup()
{
    cairo_push_group(m_Cairo);
}

IDrawPattern* CairoDrawSurface::PopGroup()
{
    // Popping without a group would leave cairo in its sticky error state.
    if (cairo_get_group_target(m_Cairo) == cairo_get_target(m_Cairo))
        return nullptr;
    // The popped pattern comes with a reference, which the wrapper takes over; if the wrapper
    // cannot be allocated, the reference is given back here.
    cairo_pattern_t* pattern = CheckedPattern(cairo_pop_group(m_Cairo));
    if (pattern == nullptr)
        return nullptr;
    IDrawPattern* result = new (std::nothrow) CairoPattern(*this, pattern);
    if (result == nullptr)
        cairo_pattern_destroy(pattern);
    return result;
}

void CairoDrawSurface::ShowPage()
{
    cairo_show_page(m_Cairo);
}

void CairoDrawSurface::BeginNativeDrawing()
{
    cairo_surface_t* target = cairo_get_target(m_Cairo);
    // Drawing that cairo still holds back has to reach the surface first, or it would land on top
    // of what is drawn natively.
    cairo_surface_flush(target);
    // A shadow surface reaches the context's pixels only when the context is flushed.
    if (CGContextRef native = GetCGContextOfSurface(target))
        CGContextFlush(native);
}

void CairoDrawSurface::EndNativeDrawing()
{
    // Closes what BeginNativeDrawing opened: cairo must learn that the pixels changed behind its
    // back, or it may go on using contents it has cached.
    cairo_surface_mark_dirty(cairo_get_target(m_Cairo));
}

std::pair<double, double> CairoDrawSurface::GetDeviceScale()
{
    // A context in error answers zero for both axes, so callers that divide by the scale must
    // check for it.
    if (cairo_status(m_Cairo) != CAIRO_STATUS_SUCCESS)
        return {0, 0};
    double dx = 1, dy = 1;
    // The transform's scale and the surface's backing scale multiply: a zoom of 1.5 on a surface
    // of scale 2 gives 3 pixels per user unit.
    cairo_user_to_device_distance(m_Cairo, &dx, &dy);
    double sx = 0, sy = 0;
    cairo_surface_get_device_scale(cairo_get_target(m_Cairo), &sx, &sy);
    return {dx * sx, dy * sy};
}

void CairoDrawSurface::SnapToDevicePixel(double& x, double& y)
{
    cairo_user_to_device(m_Cairo, &x, &y);
    cairo_surface_t* target = cairo_get_target(m_Cairo);
    double sx = 1, sy = 1, ox = 0, oy = 0;
    cairo_surface_get_device_scale(target, &sx, &sy);
    cairo_surface_get_device_offset(target, &ox, &oy);
    if (sx == 0)
        sx = 1;
    if (sy == 0)
        sy = 1;
    // Rounds in backing pixels, then undoes offset and scale. At scale 2 without offset, 10.3
    // becomes 20.6, rounds to 21 and comes back as 10.5; whole device units alone would miss that
    // half step. The zero checks above keep the division defined.
    x = (std::round(x * sx + ox) - ox) / sx;
    y = (std::round(y * sy + oy) - oy) / sy;
    cairo_device_to_user(m_Cairo, &x, &y);
}

// Settings, passed on unchanged: the enumerations follow cairo's numbering.

void CairoDrawSurface::SetAntialias(AntialiasMode mode)
{
    cairo_set_antialias(m_Cairo, static_cast<cairo_antialias_t>(mode));
}

void CairoDrawSurface::SetBlendMode(BlendMode mode)
{
    cairo_set_operator(m_Cairo, static_cast<cairo_operator_t>(mode));
}

void CairoDrawSurface::SetFillRule(FillRule rule)
{
    cairo_set_fill_rule(m_Cairo, static_cast<cairo_fill_rule_t>(rule));
}

void CairoDrawSurface::SetTolerance(double tolerance)
{
    cairo_set_tolerance(m_Cairo, tolerance);
}

void CairoDrawSurface::SetLineWidth(double width)
{
    // The width is in user units and goes through the transform in force when the path is stroked,
    // not the one in force now.
    cairo_set_line_width(m_Cairo, width);
}

void CairoDrawSurface::SetLineCap(LineCap cap)
{
    cairo_set_line_cap(m_Cairo, static_cast<cairo_line_cap_t>(cap));
}

void CairoDrawSurface::SetLineJoin(LineJoin join)
{
    cairo_set_line_join(m_Cairo, static_cast<cairo_line_join_t>(join));
}

void CairoDrawSurface::SetDash(const double* dashes, int count, double offset)
{
    // A count of zero or less switches dashing off and draws solid lines; the array is then not
    // read.
    cairo_set_dash(m_Cairo, count > 0 ? dashes : nullptr, count > 0 ? count : 0, offset);
}

// Transform

void CairoDrawSurface::Translate(double x, double y)
{
    cairo_translate(m_Cairo, x, y);
}

void CairoDrawSurface::Scale(double sx, double sy)
{
    // A factor of zero leaves a matrix that cannot be inverted, which puts the context in its
    // error state.
    cairo_scale(m_Cairo, sx, sy);
}

void CairoDrawSurface::Rotate(double degrees)
{
    // Brings the angle into one turn, so that -90 becomes 270 and 450 becomes 90 and both meet the
    // exact cases below. Whole turns leave the transform untouched.
    double a = std::fmod(degrees, 360.0);
    if (a < 0)
        a += 360.0;
    if (a == 0)
        return;
    // Quarter turns exactly: sin and cos of pi / 2 leave rounding errors behind.
    cairo_matrix_t matrix;
    if (a == 90)
        cairo_matrix_init(&matrix, 0, 1, -1, 0, 0, 0);
    else if (a == 180)
        cairo_matrix_init(&matrix, -1, 0, 0, -1, 0, 0);
    else if (a == 270)
        cairo_matrix_init(&matrix, 0, -1, 1, 0, 0, 0);
    else
        cairo_matrix_init_rotate(&matrix, a * kRadiansPerDegree);
    // Applied ahead of the existing transform, so the turn is about the current user origin.
    cairo_transform(m_Cairo, &matrix);
}

// Clipping

Geometry::Rectangle<double> CairoDrawSurface::GetClipExtents()
{
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    cairo_clip_extents(m_Cairo, &x1, &y1, &x2, &y2);
    // cairo reports two corners, here turned into origin and size: (10, 20) to (110, 70) becomes
    // 10, 20, 100, 50, in user units.
    return {x1, y1, x2 - x1, y2 - y1};
}

CClipRectangleIterator* CairoDrawSurface::GetClipRectangles()
{
    cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(m_Cairo);
    if (list == nullptr)
        return nullptr;
    // cairo fails here when the clip cannot be expressed as rectangles in user space, for instance
    // under a slanted rotation. Null therefore does not mean an empty clip; that one gives an
    // iterator already at its end.
    if (list->status != CAIRO_STATUS_SUCCESS)
    {
        cairo_rectangle_list_destroy(list);
        return nullptr;
    }
    // The iterator takes over the list, which is destroyed here just when there is no iterator to
    // own it.
    CClipRectangleIterator* result = new (std::nothrow) CairoRectanglesIterator(list);
    if (result == nullptr)
        cairo_rectangle_list_destroy(list);
    return result;
}

bool CairoDrawSurface::IsInClip(double x, double y)
{
    return cairo_in_clip(m_Cairo, x, y) != 0;
}

// Fonts

Geometry::Rectangle<double> CairoDrawSurface::GetTextExtents(const char* text, TextExtentMode mode)
{
    const char* converted = FontIsDrawable(m_Cairo) ? m_Text.Convert(text) : nullptr;
    if (converted == nullptr)
        return {};
    cairo_text_extents_t extents{};
    cairo_text_extents(m_Cairo, converted, &extents);
    // Ink left of the origin widens the box: a bearing of -2 with an advance of 50 gives x = -2
    // and width 52. A bearing of 3 is ignored and gives x = 0 and width 50. The advance, unlike
    // the ink, counts trailing spaces.
    Geometry::Rectangle<double> result{extents.x_bearing < 0 ? extents.x_bearing : 0.0, extents.y_bearing,
                                       (extents.x_bearing < 0 ? -extents.x_bearing : 0.0) + extents.x_advance,
                                       extents.height};
    // The line mode takes its height from the font, so each string in one font gets the same: an
    // ascent of 12 and a descent of 4 give y = -12 and height 16.
    if (mode == kTextAsTypographicLine)
    {
        cairo_font_extents_t font{};
        cairo_scaled_font_extents(cairo_get_scaled_font(m_Cairo), &font);
        result.y = -font.ascent;
        result.height = font.ascent + font.descent;
    }
    return result;
}

std::pair<double, double> CairoDrawSurface::GetTextSize(const char* text, TextExtentMode mode)
{
    const Geometry::Rectangle<double> extents = GetTextExtents(text, mode);
    return {extents.width, extents.height};
}

void CairoDrawSurface::SelectFontFace(const char* family, FontSlant slant, FontWeight weight)
{
    cairo_select_font_face(m_Cairo, family != nullptr ? family : "", static_cast<cairo_font_slant_t>(slant),
                           static_cast<cairo_font_weight_t>(weight));
}

void CairoDrawSurface::SetFontSize(double size)
{
    cairo_set_font_size(m_Cairo, size);
}

void CairoDrawSurface::SetTextAntialias(int quality)
{
    cairo_antialias_t antialias;
    switch (quality)
    {
    case 0:
    case 2:
        antialias = CAIRO_ANTIALIAS_SUBPIXEL;
        break;
    case 1:
        antialias = CAIRO_ANTIALIAS_GRAY;
        break;
    case 3:
        antialias = CAIRO_ANTIALIAS_NONE;
        break;
    default:
        // An unknown quality leaves the context's present setting as it is.
        return;
    }
    cairo_font_options_t* options = cairo_font_options_create();
    // Starts from the options already set on the context, so that hinting and the others survive
    // the change of antialiasing.
    cairo_get_font_options(m_Cairo, options);
    cairo_font_options_set_antialias(options, antialias);
    cairo_set_font_options(m_Cairo, options);
    cairo_font_options_destroy(options);
}

void CairoDrawSurface::UseNativeFace(PangoFont* font)
{
    if (font == nullptr || !PANGO_IS_CAIRO_FONT(font))
        return;
    // The scaled font belongs to the Pango font and must not be released here; the context takes
    // its own reference to the face.
    cairo_scaled_font_t* scaled = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font));
    if (scaled == nullptr || cairo_scaled_font_status(scaled) != CAIRO_STATUS_SUCCESS)
        return;
    cairo_set_font_face(m_Cairo, cairo_scaled_font_get_font_face(scaled));
    // The size the font draws at in user units, its resolution included.
    cairo_matrix_t matrix;
    cairo_scaled_font_get_font_matrix(scaled, &matrix);
    // The length of the matrix's vertical axis: a plain 13 unit font has xy = 0 and yy = 13 and
    // gives 13, and a flipped one with yy = -13 gives 13 too.
    SetFontSize(std::hypot(matrix.xy, matrix.yy));
}

void CairoDrawSurface::SetNativeFont(PangoFont* font)
{
    if (font == nullptr)
    {
        // Null brings back cairo's default face; size and antialiasing stay as they were.
        cairo_set_font_face(m_Cairo, nullptr);
        return;
    }
    // Every description made from a native font has the quality cleartype.
    SetTextAntialias(2);
    UseNativeFace(font);
}

void CairoDrawSurface::SetFont(const IFont* font)
{
    if (font == nullptr)
    {
        cairo_set_font_face(m_Cairo, nullptr);
        return;
    }
    const IFontDescription& description = font->GetDescription();
    PangoFont* native = font->GetNativeFont();
    SetTextAntialias(description.GetQuality());
    // Without a native font the face is chosen by name, where cairo knows two weights: 400 and
    // below is normal, 500 already bold.
    if (native == nullptr)
        SelectFontFace(description.GetName(), description.IsItalic() ? kFontSlantItalic : kFontSlantNormal,
                       description.GetWeight() > 400 ? kFontWeightBold : kFontWeightNormal);
    else
        UseNativeFace(native);
}

// Pattern factory

IDrawPattern* CairoDrawSurface::NewRGB(double r, double g, double b)
{
    // The pattern object works on this surface when it is selected, so it must not be used once
    // the surface is gone.
    cairo_pattern_t* pattern = CheckedPattern(cairo_pattern_create_rgb(r, g, b));
    return pattern != nullptr ? new (std::nothrow) CairoPattern(*this, pattern) : nullptr;
}

IDrawPattern* CairoDrawSurface::NewRGBA(double r, double g, double b, double a)
{
    cairo_pattern_t* pattern = CheckedPattern(cairo_pattern_create_rgba(r, g, b, a));
    return pattern != nullptr ? new (std::nothrow) CairoPattern(*this, pattern) : nullptr;
}

IDrawPattern* CairoDrawSurface::NewBitmapPattern(const IBitmap& bitmap, double x, double y)
{
    cairo_surface_t* surface = CreateCairoSurfaceForBitmap(bitmap, cairo_get_target(m_Cairo));
    if (surface == nullptr)
        return nullptr;
    cairo_pattern_t* pattern = CheckedPattern(cairo_pattern_create_for_surface(surface));
    // The pattern holds its own reference to the surface, so this one can go at once, whether or
    // not the pattern was made.
    cairo_surface_destroy(surface);
    if (pattern == nullptr)
        return nullptr;
    cairo_matrix_t matrix;
    cairo_matrix_init_translate(&matrix, -x, -y);
    cairo_pattern_set_matrix(pattern, &matrix);
    return new (std::nothrow) CairoPattern(*this, pattern);
}

IGradientDrawPattern* CairoDrawSurface::NewLinearGradient(double x0, double y0, double x1, double y1)
{
    cairo_pattern_t* pattern = CheckedPattern(cairo_pattern_create_linear(x0, y0, x1, y1));
    return pattern != nullptr ? new (std::nothrow) CairoGradientPattern(*this, pattern) : nullptr;
}

IGradientDrawPattern* CairoDrawSurface::NewRadialGradient(double cx0, double cy0, double radius0, double cx1,
                                                          double cy1, double radius1)
{
    cairo_pattern_t* pattern =
        CheckedPattern(cairo_pattern_create_radial(cx0, cy0, radius0, cx1, cy1, radius1));
    return pattern != nullptr ? new (std::nothrow) CairoGradientPattern(*this, pattern) : nullptr;
}

// Selectors

void CairoDrawSurface::CairoSourcePatternSelector::SetRGB(double r, double g, double b)
{
    cairo_set_source_rgb(m_Cairo, r, g, b);
}

void CairoDrawSurface::CairoSourcePatternSelector::SetRGBA(double r, double g, double b, double a)
{
    cairo_set_source_rgba(m_Cairo, r, g, b, a);
}

void CairoDrawSurface::CairoSourcePatternSelector::SetBitmap(const IBitmap& bitmap, double x, double y,
                                                             PatternExtend extend, PatternFilter filter)
{
    cairo_surface_t* surface = CreateCairoSurfaceForBitmap(bitmap, cairo_get_target(m_Cairo));
    if (surface == nullptr)
    {
        // A bitmap that gave no surface leaves a fully transparent source. Keeping the old source
        // would paint the next shape with whatever was selected before.
        cairo_set_source_rgba(m_Cairo, 0, 0, 0, 0);
        return;
    }
    // The point x, y of the bitmap lands on the user origin: with x = 10, its column 10 is drawn
    // at 0.
    cairo_set_source_surface(m_Cairo, surface, -x, -y);
    cairo_surface_destroy(surface);
    // Has to follow the call above, which creates the pattern; earlier, the settings would go to
    // the previous source. The pattern is borrowed from the context and not released here.
    cairo_pattern_t* source = cairo_get_source(m_Cairo);
    cairo_pattern_set_filter(source, static_cast<cairo_filter_t>(filter));
    cairo_pattern_set_extend(source, static_cast<cairo_extend_t>(extend));
}

void CairoDrawSurface::CairoMaskPatternSelector::SetRGB(double r, double g, double b)
{
    cairo_pattern_t* pattern = CheckedPattern(cairo_pattern_create_rgb(r, g, b));
    m_Surface.SetMaskPattern(pattern);
    // The surface has taken its own reference, so the one from creation is given back. If creation
    // failed, the mask is now cleared and PaintWithMask paints without one.
    cairo_pattern_destroy(pattern);
}

void CairoDrawSurface::CairoMaskPatternSelector::SetRGBA(double r, double g, double b, double a)
{
    cairo_pattern_t* pattern = CheckedPattern(cairo_pattern_create_rgba(r, g, b, a));
    m_Surface.SetMaskPattern(pattern);
    cairo_pattern_destroy(pattern);
}

void CairoDrawSurface::CairoMaskPatternSelector::SetBitmap(const IBitmap& bitmap, double x, double y,
                                                           PatternExtend extend, PatternFilter filter)
{
    cairo_surface_t* surface = CreateCairoSurfaceForBitmap(bitmap, cairo_get_target(m_Surface.GetCairo()));
    cairo_pattern_t* pattern =
        surface != nullptr ? CheckedPattern(cairo_pattern_create_for_surface(surface)) : nullptr;
    cairo_surface_destroy(surface);
    if (pattern != nullptr)
    {
        cairo_matrix_t matrix;
        // A pattern matrix leads from user space to the bitmap, so a positive offset picks the
        // bitmap's point x, y for the origin, the same placement as in the source selector.
        cairo_matrix_init_translate(&matrix, x, y);
        cairo_pattern_set_matrix(pattern, &matrix);
        cairo_pattern_set_filter(pattern, static_cast<cairo_filter_t>(filter));
        cairo_pattern_set_extend(pattern, static_cast<cairo_extend_t>(extend));
    }
    m_Surface.SetMaskPattern(pattern);
    cairo_pattern_destroy(pattern);
}

IDrawSurface* NewCairoDrawSurface(cairo_t* cairo)
{
    // A context already in error would swallow all drawing, so it gets no surface. The caller
    // keeps its own reference to the context, as the constructor adds another.
    if (cairo == nullptr || cairo_status(cairo) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    return new (std::nothrow) CairoDrawSurface(cairo);
}

} // namespace Corvel::Graphics
