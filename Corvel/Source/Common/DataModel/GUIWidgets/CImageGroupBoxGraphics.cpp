/*
 * Arranges nine pictures as a frame of any size and passes drawing, hit tests, opacity and clip
 * work on to them. Layout turns the box size and the pictures' own sizes into a position and a
 * size for each part; Draw, HitTest and ExcludeFromClip rely on what it stored, so a change of
 * picture or of box size must run it first. The part index doubles as a grid place, row by row
 * from the top left, and the tables and formulas here depend on that order.
 */
#include "DataModel/GUIWidgets/CImageGroupBoxGraphics.h"

#include <algorithm>

#include "Graphics/CEmptyResource.h"
#include "Graphics/DrawingHelpers.h"
#include "Graphics/IDrawSurface.h"
#include "Graphics/IDrawTransform.h"

namespace Corvel::DataModel::GUIWidgets
{

using Graphics::CImageGraphics;

namespace
{

// The sides on which each part meets another one.
constexpr std::array<int, CImageGroupBoxGraphics::kPartCount> kSeams = {
    CImageGraphics::kSnapRight | CImageGraphics::kSnapBottom,
    CImageGraphics::kSnapLeft | CImageGraphics::kSnapBottom | CImageGraphics::kSnapRight,
    CImageGraphics::kSnapLeft | CImageGraphics::kSnapBottom,
    CImageGraphics::kSnapTop | CImageGraphics::kSnapBottom | CImageGraphics::kSnapRight,
    CImageGraphics::kSnapTop | CImageGraphics::kSnapLeft | CImageGraphics::kSnapBottom |
        CImageGraphics::kSnapRight,
    CImageGraphics::kSnapTop | CImageGraphics::kSnapLeft | CImageGraphics::kSnapBottom,
    CImageGraphics::kSnapTop | CImageGraphics::kSnapRight,
    CImageGraphics::kSnapTop | CImageGraphics::kSnapLeft | CImageGraphics::kSnapRight,
    CImageGraphics::kSnapTop | CImageGraphics::kSnapLeft,
};

// The parts that follow the middle mode. The four corners are left out and keep the mode they were
// constructed with.
constexpr std::array<int, 5> kMiddleParts = {CImageGroupBoxGraphics::kTop, CImageGroupBoxGraphics::kBottom,
                                             CImageGroupBoxGraphics::kLeft, CImageGroupBoxGraphics::kRight,
                                             CImageGroupBoxGraphics::kCenter};

// Column of the three by three grid: kBottom is 7, and 7 % 3 is 1, the middle one.
bool IsMiddleColumn(int part)
{
    return part % 3 == 1;
}

// Row of the grid: kLeft, kCenter and kRight are 3 to 5, which all divide to 1.
bool IsMiddleRow(int part)
{
    return part / 3 == 1;
}

// Half-open on both axes, so a size of 0 contains no point and two adjoining parts do not both
// claim their shared edge.
bool IsInside(const Core::C2DPoint& point, const Core::C2DSize& size)
{
    return point.x >= 0 && point.y >= 0 && point.x < size.width && point.y < size.height;
}

} // namespace

CImageGroupBoxGraphics::CImageGroupBoxGraphics()
{
    for (int i = 0; i < kPartCount; ++i)
        m_Parts[i].SetPixelSnapping(kSeams[i]);
    for (int part : kMiddleParts)
        m_Parts[part].SetDrawMode(m_MiddleMode);
}

void CImageGroupBoxGraphics::SetPartImage(int part, Graphics::ISharedImageResource* image,
                                          Graphics::ISharedImageResource* mask)
{
    // The caller has already given both resources up, so a refused index must destroy them here or
    // they would leak.
    if (part < 0 || part >= kPartCount)
    {
        delete mask;
        delete image;
        return;
    }
    m_Parts[part].SetImage(image != nullptr ? image : new Graphics::CEmptyResource(), mask);
    // The layout hangs on the pictures' sizes, which the skin may give after the box's size.
    Layout();
    // Asked for even when the layout comes out the same, because the picture itself is another
    // one.
    NotifyRedraw();
}

void CImageGroupBoxGraphics::SetMiddleMode(int mode)
{
    // Compared before the member is overwritten. The parts are given the mode in either case; only
    // the redraw depends on a real change.
    const bool changed = mode != m_MiddleMode;
    m_MiddleMode = mode;
    for (int part : kMiddleParts)
        m_Parts[part].SetDrawMode(mode);
    if (changed)
        NotifyRedraw();
}

void CImageGroupBoxGraphics::SetSize(const Core::C2DSize& size)
{
    // The size is read back after the base class has handled it, so the layout follows the size in
    // force and not the one requested.
    const Core::C2DSize before = GetSize();
    C2DGraphicsBase::SetSize(size);
    if (GetSize() != before)
        Layout();
}

// Corners keep their natural size and the other parts take what is left between them. With a box
// 100 wide and corners 10 wide, the top edge starts at x 10 and is 80 wide, and the right corner
// starts at 90.
void CImageGroupBoxGraphics::Layout()
{
    const Core::C2DSize box = GetSize();
    std::array<Core::C2DSize, kPartCount> natural;
    for (int i = 0; i < kPartCount; ++i)
        natural[i] = m_Parts[i].GetImageSize();
    const auto w = [&natural](int i) { return natural[i].width; };
    const auto h = [&natural](int i) { return natural[i].height; };
    const auto length = [](int value) { return std::max(value, 0); };
    const int W = box.width;
    const int H = box.height;

    // Each row uses the widths of its own left and right parts, so corners of different sizes
    // still meet their edges.
    m_Positions = {
        Core::C2DPoint(0, 0),        Core::C2DPoint(w(0), 0),        Core::C2DPoint(W - w(2), 0),
        Core::C2DPoint(0, h(0)),     Core::C2DPoint(w(3), h(1)),     Core::C2DPoint(W - w(5), h(2)),
        Core::C2DPoint(0, H - h(6)), Core::C2DPoint(w(6), H - h(7)), Core::C2DPoint(W - w(8), H - h(8))};
    // Starts from the natural sizes, so corners keep both lengths and edges keep their thickness;
    // only the lengths along the sides are replaced below.
    m_Sizes = natural;
    // Cut off at 0 for a box smaller than its corners: 15 - 10 - 10 gives 0, not -5, while the
    // right corner sits at x 5 and overlaps the left one.
    m_Sizes[kTop].width = length(W - w(0) - w(2));
    m_Sizes[kBottom].width = length(W - w(6) - w(8));
    m_Sizes[kLeft].height = length(H - h(0) - h(6));
    m_Sizes[kRight].height = length(H - h(2) - h(8));
    m_Sizes[kCenter] = Core::C2DSize(length(W - w(3) - w(5)), length(H - h(1) - h(7)));

    // Corners end up stretchable both ways, top and bottom only vertically, left and right only
    // horizontally, and the centre in neither direction.
    for (int i = 0; i < kPartCount; ++i)
    {
        CImageGraphics& part = m_Parts[i];
        part.SetSize(natural[i]);
        part.SetSize(m_Sizes[i]);
        // Side columns repeat only downwards, top and bottom rows only across.
        part.SetStretchHorizontally(!IsMiddleColumn(i) && m_Sizes[i].width == natural[i].width);
        part.SetStretchVertically(!IsMiddleRow(i) && m_Sizes[i].height == natural[i].height);
    }
}

// A picture with either length 0 counts as absent. The index is not checked here, so callers must
// pass a valid part.
bool CImageGroupBoxGraphics::HasImage(int part) const
{
    const Core::C2DSize size = m_Parts[part].GetImageSize();
    return size.width > 0 && size.height > 0;
}

void CImageGroupBoxGraphics::Draw(Graphics::IDrawSurface& surface)
{
    for (int i = 0; i < kPartCount; ++i)
    {
        // Every part draws from its own origin. Without the save and restore around it, the
        // translations would add up from part to part.
        surface.SaveState();
        surface.GetTransform().Translate(m_Positions[i].x, m_Positions[i].y);
        m_Parts[i].Draw(surface);
        surface.RestoreState();
    }
}

bool CImageGroupBoxGraphics::HitTest(const Core::C2DPoint& point)
{
    for (int i = 0; i < kPartCount; ++i)
    {
        // The point in the part's own coordinates, which both the bounds check and the picture's
        // hit test expect.
        const Core::C2DPoint inPart(point.x - m_Positions[i].x, point.y - m_Positions[i].y);
        // A repeated picture would answer beyond its part, even for a part of no size.
        if (IsInside(inPart, m_Sizes[i]) && m_Parts[i].HitTest(inPart))
            return true;
    }
    return false;
}

bool CImageGroupBoxGraphics::SetOpacity(double opacity)
{
    bool all = true;
    // The call stands left of the && so that every part receives the opacity even after one has
    // refused it.
    for (CImageGraphics& part : m_Parts)
        all = part.SetOpacity(opacity) && all;
    // The caller then applies the opacity to the whole box: no part may apply it again.
    if (!all)
        for (CImageGraphics& part : m_Parts)
            part.SetOpacity(1.0);
    return all;
}

bool CImageGroupBoxGraphics::IsTransparent()
{
    // Opaque needs all nine pictures, or the centre alone, and no present part that is
    // transparent. A box without pictures, or with two to eight, counts as transparent.
    int present = 0;
    for (int i = 0; i < kPartCount; ++i)
    {
        if (!HasImage(i))
            continue;
        ++present;
        if (m_Parts[i].IsTransparent())
            return true;
    }
    // A lone centre stands at the top-left corner and fills the whole box.
    return !(present == kPartCount || (present == 1 && HasImage(kCenter)));
}

void CImageGroupBoxGraphics::ExcludeFromClip(Graphics::IDrawSurface& surface, const Core::C2DPoint& origin,
                                             const Core::C2DRectangle& area)
{
    // An opaque box can be taken out as a whole by the base class; the part by part way is needed
    // only for a see-through one.
    if (!IsTransparent())
    {
        C2DGraphicsBase::ExcludeFromClip(surface, origin, area);
        return;
    }
    // Limits the parts to the box and the requested area, as a corner may reach outside a box
    // smaller than itself.
    const Core::C2DRectangle covered = Core::C2DRectangle(origin, GetSize()).Intersect(area);
    if (covered.width <= 0 || covered.height <= 0)
        return;
    for (int i = 0; i < kPartCount && !Graphics::IsClipRectangleEmpty(surface); ++i)
        m_Parts[i].ExcludeFromClip(surface, origin + m_Positions[i], covered);
}

} // namespace Corvel::DataModel::GUIWidgets
