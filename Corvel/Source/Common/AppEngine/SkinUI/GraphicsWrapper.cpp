#include "AppEngine/SkinUI/GraphicsWrapper.h"

namespace Corvel::AppEngine {

GraphicsWrapper::GraphicsWrapper() = default;

GraphicsWrapper::~GraphicsWrapper()
{
    SetWrapped(nullptr);
}

void GraphicsWrapper::SetWrapped(Graphics::I2DGraphics* graphics)
{
    if (graphics == m_pWrapped)
        return;
    const Core::C2DSize before = GetSize();
    if (m_pWrapped != nullptr)
    {
        m_PendingSize = before;
        m_pWrapped->GetRedrawEvent().DisconnectAll(&m_RedrawCommand);
        m_pWrapped->GetSizeChangedEvent().DisconnectAll(&m_SizeCommand);
    }
    m_pWrapped = graphics;
    if (m_pWrapped == nullptr)
    {
        if (before != Core::C2DSize())
            m_SizeChangedEvent.Notify();
        return;
    }
    // Connected after the size and scale are given: the change is told once, below.
    if (m_ScaleFactor > 0.0)
        m_pWrapped->SetScaleFactor(m_ScaleFactor);
    m_pWrapped->SetSize(m_PendingSize);
    m_pWrapped->GetRedrawEvent().Connect(m_RedrawCommand);
    m_pWrapped->GetSizeChangedEvent().Connect(m_SizeCommand);
    const Core::C2DSize after = m_pWrapped->GetSize();
    if (after != before)
        m_SizeChangedEvent.Notify();
    else
        m_RedrawEvent.Notify(Core::C2DRectangle(Core::C2DPoint(0, 0), after));
}

void GraphicsWrapper::Draw(Graphics::IDrawSurface& surface)
{
    if (m_pWrapped != nullptr)
        m_pWrapped->Draw(surface);
}

bool GraphicsWrapper::HitTest(const Core::C2DPoint& point)
{
    return m_pWrapped == nullptr || m_pWrapped->HitTest(point);
}

bool GraphicsWrapper::SetOpacity(double opacity)
{
    return m_pWrapped == nullptr || m_pWrapped->SetOpacity(opacity);
}

bool GraphicsWrapper::IsTransparent()
{
    return m_pWrapped == nullptr || m_pWrapped->IsTransparent();
}

void GraphicsWrapper::ExcludeFromClip(Graphics::IDrawSurface& surface, const Core::C2DPoint& origin,
                                      const Core::C2DRectangle& area)
{
    if (m_pWrapped != nullptr)
        m_pWrapped->ExcludeFromClip(surface, origin, area);
}

void GraphicsWrapper::SetScaleFactor(double scale)
{
    m_ScaleFactor = scale;
    if (m_pWrapped != nullptr)
        m_pWrapped->SetScaleFactor(scale);
}

void GraphicsWrapper::SetSize(const Core::C2DSize& size)
{
    if (m_pWrapped != nullptr)
        m_pWrapped->SetSize(size);
    else
        m_PendingSize = size;
}

Core::C2DSize GraphicsWrapper::GetSize() const
{
    return m_pWrapped != nullptr ? m_pWrapped->GetSize() : Core::C2DSize();
}

} // namespace Corvel::AppEngine
