#include "AppEngine/SkinUI/CCustomWidgetWrapper.h"

#include "AppEngine/SkinUI/ICustomWidget.h"
#include "AppEngine/SkinUI/ICustomWidgetGraphics.h"
#include "AppEngine/SkinUI/ICustomWidgetKeyboardTarget.h"
#include "AppEngine/SkinUI/ICustomWidgetMouseTarget.h"
#include "Graphics/CairoGlue.h"
#include "Graphics/DrawSurfaceTypes.h"
#include "Graphics/IDrawSurface.h"
#include "Platform/CoreGraphics/CoreGraphics.h"

#include <algorithm>

namespace Corvel::AppEngine
{

namespace
{

ICustomWidgetGraphics* GraphicsOf(ICustomWidget* widget)
{
    return widget != nullptr ? widget->GetGraphics() : nullptr;
}

} // namespace

// ---------------------------------------------------------------- graphics

void CCustomWidgetGraphics::Draw(Graphics::IDrawSurface& surface)
{
    auto native = static_cast<CGContextRef>(surface.GetInterface(Graphics::kNativeContextInterfaceID));
    if (native == nullptr || m_pGraphics == nullptr)
        return;
    surface.BeginNativeDrawing();
    CGContextSaveGState(native);
    if (auto cairo = static_cast<cairo_t*>(surface.GetInterface(Graphics::kCairoContextInterfaceID)))
    {
        // The clip is in the surface's user space: the transform goes first.
        Graphics::ApplyCairoTransformToCGContext(cairo, native);
        Graphics::ApplyCairoClipToCGContext(cairo, native);
    }
    m_pGraphics->Draw(native, 1.0, 1.0);
    CGContextRestoreGState(native);
    surface.EndNativeDrawing();
}

bool CCustomWidgetGraphics::HitTest(const Core::C2DPoint& point)
{
    return m_pGraphics != nullptr && m_pGraphics->HitTest(point.x, point.y);
}

bool CCustomWidgetGraphics::IsTransparent()
{
    return m_pGraphics == nullptr || m_pGraphics->IsTransparent();
}

void CCustomWidgetGraphics::SetSize(const Core::C2DSize& size)
{
    const Core::C2DSize pixels(std::max(size.width, 0), std::max(size.height, 0));
    if (m_pGraphics != nullptr)
    {
        m_pGraphics->SetWidth(pixels.width);
        m_pGraphics->SetHeight(pixels.height);
    }
    C2DGraphicsBase::SetSize(pixels);
}

// ---------------------------------------------------------------- mouse

bool CCustomWidgetMouseHandler::Handled(const GUI::IMouseEvent& event, CustomOperation custom)
{
    return m_pCustom != nullptr && (m_pCustom->*custom)(event);
}

void CCustomWidgetMouseHandler::OnLeftButtonDown(const GUI::IMouseEvent& event)
{
    if (!Handled(event, &ICustomWidgetMouseTarget::OnLeftButtonDown))
        GUI::CMouseTarget::OnLeftButtonDown(event);
}

void CCustomWidgetMouseHandler::OnLeftButtonUp(const GUI::IMouseEvent& event)
{
    if (!Handled(event, &ICustomWidgetMouseTarget::OnLeftButtonUp))
        GUI::CMouseTarget::OnLeftButtonUp(event);
}

void CCustomWidgetMouseHandler::OnLeftClick(const GUI::IMouseEvent& event)
{
    if (!Handled(event, &ICustomWidgetMouseTarget::OnLeftClick))
        GUI::CMouseTarget::OnLeftClick(event);
}

void CCustomWidgetMouseHandler::OnLeftDoubleClick(const GUI::IMouseEvent& event)
{
    if (!Handled(event, &ICustomWidgetMouseTarget::OnLeftDoubleClick))
        GUI::CMouseTarget::OnLeftDoubleClick(event);
}

void CCustomWidgetMouseHandler::OnRightButtonDown(const GUI::IMouseEvent& event)
{
    if (!Handled(event, &ICustomWidgetMouseTarget::OnRightButtonDown))
        GUI::CMouseTarget::OnRightButtonDown(event);
}

void CCustomWidgetMouseHandler::OnRightButtonUp(const GUI::IMouseEvent& event)
{
    if (!Handled(event, &ICustomWidgetMouseTarget::OnRightButtonUp))
        GUI::CMouseTarget::OnRightButtonUp(event);
}

void CCustomWidgetMouseHandler::OnRightClick(const GUI::IMouseEvent& event)
{
    if (!Handled(event, &ICustomWidgetMouseTarget::OnRightClick))
        GUI::CMouseTarget::OnRightClick(event);
}

void CCustomWidgetMouseHandler::OnRightDoubleClick(const GUI::IMouseEvent& event)
{
    if (!Handled(event, &ICustomWidgetMouseTarget::OnRightDoubleClick))
        GUI::CMouseTarget::OnRightDoubleClick(event);
}

void CCustomWidgetMouseHandler::OnMouseEnter(const GUI::IMouseEvent& event)
{
    if (!Handled(event, &ICustomWidgetMouseTarget::OnMouseEnter))
        GUI::CMouseTarget::OnMouseEnter(event);
}

void CCustomWidgetMouseHandler::OnMouseMove(const GUI::IMouseEvent& event)
{
    if (!Handled(event, &ICustomWidgetMouseTarget::OnMouseMove))
        GUI::CMouseTarget::OnMouseMove(event);
}

void CCustomWidgetMouseHandler::OnMouseHover(const GUI::IMouseEvent& event)
{
    if (!Handled(event, &ICustomWidgetMouseTarget::OnMouseHover))
        GUI::CMouseTarget::OnMouseHover(event);
}

void CCustomWidgetMouseHandler::OnMouseExit(const GUI::IMouseEvent& event)
{
    if (!Handled(event, &ICustomWidgetMouseTarget::OnMouseExit))
        GUI::CMouseTarget::OnMouseExit(event);
}

bool CCustomWidgetMouseHandler::OnMouseDrag(const GUI::IMouseEvent& event)
{
    if (m_pCustom != nullptr && m_pCustom->OnMouseDrag(event))
        return true;
    return GUI::CMouseTarget::OnMouseDrag(event);
}

void CCustomWidgetMouseHandler::OnMouseWheel(const GUI::IMouseWheelEvent& event)
{
    if (m_pCustom != nullptr && m_pCustom->OnMouseWheel(event))
        return;
    GUI::CMouseTarget::OnMouseWheel(event);
}

// ---------------------------------------------------------------- keyboard

void CCustomWidgetKeyboardHandler::OnKeyDown(const GUI::IKeyEvent& event)
{
    if (m_pCustom != nullptr && m_pCustom->OnKeyDown(event))
        return;
    GUI::CKeyboardTarget::OnKeyDown(event);
}

void CCustomWidgetKeyboardHandler::OnKeyUp(const GUI::IKeyEvent& event)
{
    if (m_pCustom != nullptr && m_pCustom->OnKeyUp(event))
        return;
    GUI::CKeyboardTarget::OnKeyUp(event);
}

bool CCustomWidgetKeyboardHandler::IsKeyHandled(const GUI::IKeyEvent& event)
{
    return m_pCustom != nullptr ? m_pCustom->IsKeyHandled(event) : GUI::CKeyboardTarget::IsKeyHandled(event);
}

// Focus changes reach both: the light widget keeps its own focus state.
void CCustomWidgetKeyboardHandler::OnFocusGained(const GUI::IEvent& event)
{
    if (m_pCustom != nullptr)
        m_pCustom->OnFocusGained(event);
    GUI::CKeyboardTarget::OnFocusGained(event);
}

void CCustomWidgetKeyboardHandler::OnFocusLost(const GUI::IEvent& event)
{
    if (m_pCustom != nullptr)
        m_pCustom->OnFocusLost(event);
    GUI::CKeyboardTarget::OnFocusLost(event);
}

// ---------------------------------------------------------------- wrapper

CCustomWidgetWrapper::CCustomWidgetWrapper(ICustomWidget* widget)
    : m_pWidget(widget),
      m_Graphics(GraphicsOf(widget)),
      m_MouseHandler(widget != nullptr ? widget->GetMouseTarget() : nullptr, CLightWidget::GetMouseTarget()),
      m_KeyboardHandler(widget != nullptr ? widget->GetKeyboardTarget() : nullptr, CLightWidget::GetKeyboardTarget())
{
    ConnectGraphics();
}

CCustomWidgetWrapper::~CCustomWidgetWrapper()
{
    DisconnectGraphics();
    if (m_pWidget != nullptr)
        m_pWidget->Destroy();
}

void CCustomWidgetWrapper::InvalidateRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
{
    Invalidate(Core::C2DRectangle(x, y, width, height));
}

void CCustomWidgetWrapper::SizeChanged()
{
    ICustomWidgetGraphics* graphics = GraphicsOf(m_pWidget);
    if (graphics == nullptr)
        return;
    const Core::C2DSize current = m_Graphics.GetSize();
    const std::int32_t width = graphics->GetPreferredWidth();
    const std::int32_t height = graphics->GetPreferredHeight();
    m_Graphics.SetSize(Core::C2DSize(width < 0 ? current.width : width, height < 0 ? current.height : height));
}

void CCustomWidgetWrapper::Disconnect()
{
    if (m_pWidget != nullptr)
        m_pWidget->Disconnect();
}

} // namespace Corvel::AppEngine
