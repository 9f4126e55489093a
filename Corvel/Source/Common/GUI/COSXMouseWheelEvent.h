#pragma once
#include "GUI/COSXNativeEvent.h"
#include "GUI/IMouseWheelEvent.h"

namespace Corvel::GUI::Private {

class COSXMouseWheelEvent : public IMouseWheelEvent
{
public:
    explicit COSXMouseWheelEvent(COSXNativeNSEvent& nativeEvent) : m_NativeEvent(nativeEvent) {}

    INativeEvent* GetNativeEvent() override { return &m_NativeEvent; }
    int GetDelta() override;
    bool IsModifierDown(int modifier) override;

private:
    COSXNativeNSEvent& m_NativeEvent;
};

} // namespace Corvel::GUI::Private
