/*
 * Draws a thumb picture at the place two parameter values give and asks for redraws as they
 * change. ComputeThumbPosition derives the thumb's corner from the values, margins and size, and
 * PictureCorner turns that into the place of the picture. m_Position remembers the last corner so
 * that OnMove can also clear the old place; every method that alters the geometry must therefore
 * refresh it.
 */
#include "DataModel/GUIWidgets/CImageJoystickGraphics.h"

#include <cmath>

#include "Graphics/DrawingHelpers.h"
#include "Graphics/IDrawSurface.h"

namespace Corvel::DataModel::GUIWidgets
{

CImageJoystickGraphics::CImageJoystickGraphics(CPushableWidgetState& state, Controls::IParamViewer& x,
                                               Controls::IParamViewer& y)
    : m_State(state), m_X(x), m_Y(y)
{
    // Both values and the widget's size share one command, since each of them moves the thumb.
    m_X.GetPositionChangedEvent().Connect(m_MoveCommand);
    m_Y.GetPositionChangedEvent().Connect(m_MoveCommand);
    GetSizeChangedEvent().Connect(m_MoveCommand);
    m_State.GetValueChangedEvent().Connect(m_StateCommand);
}

CImageJoystickGraphics::~CImageJoystickGraphics()
{
    // The state and the viewers live longer than this object, so a command left connected would be
    // called after its destruction.
    m_State.GetValueChangedEvent().DisconnectAll(&m_StateCommand);
    GetSizeChangedEvent().DisconnectAll(&m_MoveCommand);
    m_Y.GetPositionChangedEvent().DisconnectAll(&m_MoveCommand);
    m_X.GetPositionChangedEvent().DisconnectAll(&m_MoveCommand);
}

// Width and height fall back separately: a setting of (-1, 40) with a 20 by 30 picture gives 20 by
// 40. A length of 0 is taken as set.
Core::C2DSize CImageJoystickGraphics::GetThumbSize() const
{
    const Core::C2DSize image = GetNormalImageSize();
    return Core::C2DSize(m_ThumbWidth >= 0 ? m_ThumbWidth : image.width,
                         m_ThumbHeight >= 0 ? m_ThumbHeight : image.height);
}

Core::C2DPoint CImageJoystickGraphics::PictureCorner(const Core::C2DPoint& thumbPosition) const
{
    // A thumb box larger than the picture moves the picture by the difference.
    const Core::C2DSize image = GetNormalImageSize();
    const Core::C2DSize thumb = GetThumbSize();
    // Lines up the bottom-right corners of box and picture: a box 40 wide with a picture 30 wide
    // shifts the picture 10 to the right.
    return Core::C2DPoint(thumbPosition.x + thumb.width - image.width, thumbPosition.y + thumb.height - image.height);
}

Core::C2DPoint CImageJoystickGraphics::ComputeThumbPosition() const
{
    const Core::C2DSize size = GetSize();
    const Core::C2DSize thumb = GetThumbSize();
    // Adding 0.5 and cutting off rounds to the nearest pixel. At width 100, margin 10, thumb width
    // 20 and value 0.5, this gives 40, and the corner is 40 + 10 - 10 = 40, which centres the
    // thumb on 50.
    const double left = std::trunc(m_X.GetPosition() * (size.width - 2 * m_HMargin) + 0.5);
    // The value is inverted because pixel rows grow downwards: 1.0 puts the thumb at the top
    // margin.
    const double top = std::trunc((size.height - 2 * m_VMargin) * (1.0 - m_Y.GetPosition()) + 0.5);
    return Core::C2DPoint(static_cast<int>(left) + m_HMargin - thumb.width / 2,
                          static_cast<int>(top) + m_VMargin - thumb.height / 2);
}

void CImageJoystickGraphics::Draw(Graphics::IDrawSurface& surface)
{
    const Core::C2DPoint at = PictureCorner(ComputeThumbPosition());
    const int state = m_State.GetValue();
    surface.SaveState();
    // Uses the size of the current state's picture, which may differ from the normal one that
    // fixes the corner.
    Graphics::ClipToRectangle(surface, Core::C2DRectangle(at, m_Catalog.GetImageSize(state)));
    if (!Graphics::IsClipRectangleEmpty(surface))
        m_Catalog.DrawAt(state, surface, at);
    surface.RestoreState();
}

bool CImageJoystickGraphics::HitTest(const Core::C2DPoint& point)
{
    const Core::C2DPoint position = ComputeThumbPosition();
    // Without a set size the picture of the current state decides, at its own corner. Once either
    // length is set, the plain thumb box decides.
    if (m_ThumbWidth < 0 && m_ThumbHeight < 0)
        return m_Catalog.HitTest(m_State.GetValue(), point, position);
    const Core::C2DSize thumb = GetThumbSize();
    const int dx = point.x - position.x;
    const int dy = point.y - position.y;
    return dx >= 0 && dx < thumb.width && dy >= 0 && dy < thumb.height;
}

bool CImageJoystickGraphics::SetOpacity(double opacity)
{
    return m_Catalog.SetOpacity(m_State.GetValue(), opacity);
}

void CImageJoystickGraphics::SetThumbImage(int stateIndex, Graphics::ISharedImageResource* image,
                                           Graphics::ISharedImageResource* mask)
{
    m_Catalog.SetImage(stateIndex, image, mask);
    // A new normal picture changes the natural thumb size and with it the centring, so the
    // remembered corner is taken again.
    m_Position = ComputeThumbPosition();
}

void CImageJoystickGraphics::SetMargin(int& margin, int value)
{
    // The reference is to one of the two margin members; an equal value sends neither event nor
    // redraw.
    if (margin == value)
        return;
    margin = value;
    // The whole redraw below shows the thumb at its new place.
    m_Position = ComputeThumbPosition();
    m_MarginChanged.Notify();
    Redraw(Core::C2DRectangle(Core::C2DPoint(0, 0), GetSize()));
}

void CImageJoystickGraphics::SetHMargin(int margin)
{
    SetMargin(m_HMargin, margin);
}

void CImageJoystickGraphics::SetVMargin(int margin)
{
    SetMargin(m_VMargin, margin);
}

void CImageJoystickGraphics::SetThumbSize(int width, int height)
{
    m_ThumbWidth = width;
    m_ThumbHeight = height;
    m_Position = ComputeThumbPosition();
}

void CImageJoystickGraphics::OnMove()
{
    // Where the picture was and is drawn, which a wider thumb box moves off the thumb's corner.
    const Core::C2DPoint position = ComputeThumbPosition();
    const Core::C2DSize image = GetNormalImageSize();
    // The viewers already hold the new values, so the old place is known only from m_Position,
    // which must not be overwritten before this call.
    Redraw(Core::C2DRectangle(PictureCorner(m_Position), image));
    Redraw(Core::C2DRectangle(PictureCorner(position), image));
    m_Position = position;
}

void CImageJoystickGraphics::OnStateChanged()
{
    // Pictures of different states may differ in size, so the normal picture's rectangle might not
    // cover both.
    Redraw(Core::C2DRectangle(Core::C2DPoint(0, 0), GetSize()));
}

} // namespace Corvel::DataModel::GUIWidgets
