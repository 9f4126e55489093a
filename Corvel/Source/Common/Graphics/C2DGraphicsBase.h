#pragma once

#include "Core/CEventProvider.h"
#include "DataModel/TArgEventProvider.h"
#include "Graphics/I2DGraphics.h"

namespace Corvel::Graphics
{

// Common base of the drawers: the size and the size-changed and redraw events.
class C2DGraphicsBase : public I2DGraphics
{
public:
    C2DGraphicsBase() = default;
    C2DGraphicsBase(const C2DGraphicsBase&) = delete;
    C2DGraphicsBase& operator=(const C2DGraphicsBase&) = delete;

    bool SetOpacity(double opacity) override;
    CRedrawEvent& GetRedrawEvent() override;
    void ExcludeFromClip(IDrawSurface& surface, const Core::C2DPoint& origin,
                         const Core::C2DRectangle& area) override;
    void SetScaleFactor(double scale) override;
    void SetSize(const Core::C2DSize& size) override;
    Core::C2DSize GetSize() const override;
    Core::IEventProvider& GetSizeChangedEvent() override;

protected:
    // Notifies the redraw event with the whole current size.
    void NotifyRedraw();
    // Notifies the redraw event with one part of the graphics.
    void NotifyRedraw(const Core::C2DRectangle& area);

    // The setter pattern of every drawer: store and redraw only on a change.
    template <class T>
    bool SetAndRedraw(T& field, const T& value)
    {
        if (field == value)
            return false;
        field = value;
        NotifyRedraw();
        return true;
    }

private:
    Core::C2DSize m_Size;
    Core::CEventProvider m_SizeChangedEvent;
    Core::TArgEventProvider<const Core::C2DRectangle&> m_RedrawEvent;
};

} // namespace Corvel::Graphics
