#pragma once

#include "Core/C2DSize.h"
#include "Core/CEventProvider.h"
#include "Core/TArgCommand.h"
#include "Core/TCommand.h"
#include "DataModel/TArgEventProvider.h"
#include "Graphics/I2DGraphics.h"

namespace Corvel::AppEngine {

// A drawable that stands for another one that may change or be absent: a skin's background.
// Its listeners stay connected to the wrapper while the wrapped drawable is replaced. With
// nothing wrapped it draws nothing, has the size (0, 0) and is hit and transparent everywhere.
// Main thread only.
class GraphicsWrapper : public Graphics::I2DGraphics
{
public:
    GraphicsWrapper();
    ~GraphicsWrapper() override;
    GraphicsWrapper(const GraphicsWrapper&) = delete;
    GraphicsWrapper& operator=(const GraphicsWrapper&) = delete;

    // Not owned. The new drawable gets the size the wrapper had and the last scale given (what
    // was given while nothing was wrapped is kept for it); listeners are told of a size change
    // or redraw the whole.
    void SetWrapped(Graphics::I2DGraphics* graphics);
    Graphics::I2DGraphics* GetWrapped() const { return m_pWrapped; }

    void Draw(Graphics::IDrawSurface& surface) override;
    bool HitTest(const Core::C2DPoint& point) override;
    bool SetOpacity(double opacity) override;
    Graphics::CRedrawEvent& GetRedrawEvent() override { return m_RedrawEvent; }
    bool IsTransparent() override;
    void ExcludeFromClip(Graphics::IDrawSurface& surface, const Core::C2DPoint& origin,
                         const Core::C2DRectangle& area) override;
    void SetScaleFactor(double scale) override;
    void SetSize(const Core::C2DSize& size) override;
    Core::C2DSize GetSize() const override;
    Core::IEventProvider& GetSizeChangedEvent() override { return m_SizeChangedEvent; }

private:
    void OnWrappedRedraw(const Core::C2DRectangle& rect) { m_RedrawEvent.Notify(rect); }
    void OnWrappedSizeChanged() { m_SizeChangedEvent.Notify(); }

    Graphics::I2DGraphics* m_pWrapped = nullptr;
    Core::TArgEventProvider<const Core::C2DRectangle&> m_RedrawEvent;
    Core::CEventProvider m_SizeChangedEvent;
    Core::TArgCommand<GraphicsWrapper, const Core::C2DRectangle&> m_RedrawCommand{this,
                                                                                  &GraphicsWrapper::OnWrappedRedraw};
    Core::TCommand<GraphicsWrapper> m_SizeCommand{this, &GraphicsWrapper::OnWrappedSizeChanged};
    // The size given while nothing is wrapped, handed to the next drawable.
    Core::C2DSize m_PendingSize;
    // The backing scale of the screen, for every drawable wrapped; 0 until given.
    double m_ScaleFactor = 0.0;
};

} // namespace Corvel::AppEngine
