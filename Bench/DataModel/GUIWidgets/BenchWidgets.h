#pragma once
// The root widget and the left-button drag event that the widget benchmarks share.
#include "GUI/CLightWidget.h"
#include "GUI/COSXNativeEvent.h"
#include "GUI/IMouseEvent.h"
#include "Graphics/C2DEmptyGraphics.h"

namespace Corvel::Bench
{

// A root of the given size that draws nothing.
class CBenchRoot : public GUI::CLightWidget
{
public:
    explicit CBenchRoot(Core::C2DSize size)
    {
        m_Graphics.SetSize(size);
        ConnectGraphics();
    }
    ~CBenchRoot() override
    {
        RemoveAllChildren();
        DisconnectGraphics();
    }
    Graphics::I2DGraphics* GetGraphics() override { return &m_Graphics; }

private:
    Graphics::C2DEmptyGraphics m_Graphics;
};

// A mouse event with the left button held.
class CDragEvent : public GUI::IMouseEvent
{
public:
    explicit CDragEvent(Core::C2DPoint position) : m_Position(position) {}
    GUI::INativeEvent* GetNativeEvent() override { return &m_Native; }
    Core::C2DPoint GetPosition() override { return m_Position; }
    bool IsModifierDown(int) override { return false; }
    bool IsButtonDown(int button) override { return button == 0; }
    bool IsAnyButtonDown() override { return true; }

private:
    GUI::Private::CDummyEvent m_Native;
    Core::C2DPoint m_Position;
};

// Whether a dirty area lies wholly inside a part of the scene.
inline bool Inside(const Core::C2DRectangle& inner, const Core::C2DRectangle& outer)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

} // namespace Corvel::Bench
