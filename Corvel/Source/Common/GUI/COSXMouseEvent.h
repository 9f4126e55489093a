#pragma once
#include "GUI/COSXNativeEvent.h"
#include "GUI/IMouseEvent.h"

namespace Corvel::GUI::Private {

class COSXMouseEvent : public IMouseEvent
{
public:
    COSXMouseEvent(COSXNativeNSEvent& nativeEvent, bool left, bool right, bool other);

    INativeEvent* GetNativeEvent() override { return &m_NativeEvent; }
    // The event's window location in the receiver view's top-left pixels.
    Core::C2DPoint GetPosition() override;
    bool IsModifierDown(int modifier) override;
    bool IsButtonDown(int button) override;
    bool IsAnyButtonDown() override;

private:
    COSXNativeNSEvent& m_NativeEvent;
    bool m_Buttons[3];
};

// A point in a view's platform coordinates as top-left integer pixels: flipped views keep
// y, others give max(0, height - 1) - y; both truncated toward zero.
Core::C2DPoint OSXViewPointToTopLeft(NativeUI::id view, const CGPoint& point);

} // namespace Corvel::GUI::Private
