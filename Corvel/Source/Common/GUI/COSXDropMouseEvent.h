#pragma once
#include "GUI/COSXNativeEvent.h"
#include "GUI/IMouseEvent.h"

namespace Corvel::GUI::Private {

// The mouse as a dragging message sees it: the dragging location in the view's top-left
// pixels, the modifiers read back from the operation mask they narrowed, no button held.
class COSXDropMouseEvent : public IMouseEvent
{
public:
    COSXDropMouseEvent(NativeUI::id draggingInfo, NativeUI::id view);

    INativeEvent* GetNativeEvent() override { return &m_NativeEvent; }
    Core::C2DPoint GetPosition() override;
    // Option when the mask is Copy, Command when Generic, Control when Link.
    bool IsModifierDown(int modifier) override;
    bool IsButtonDown(int button) override;
    bool IsAnyButtonDown() override;

private:
    NativeUI::id m_DraggingInfo;
    NativeUI::id m_View;
    bool m_ButtonPressed = false;
    CDummyEvent m_NativeEvent;
};

} // namespace Corvel::GUI::Private
