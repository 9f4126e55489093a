#pragma once
#include "GUI/COSXNativeEvent.h"
#include "GUI/IEnableEvent.h"

namespace Corvel::GUI::Private {

class COSXEnableEvent : public IEnableEvent
{
public:
    explicit COSXEnableEvent(COSXNativeBoolEvent& nativeEvent) : m_NativeEvent(nativeEvent) {}
    INativeEvent* GetNativeEvent() override { return &m_NativeEvent; }
    bool IsEnabled() override { return m_NativeEvent.GetValue() != NativeUI::NO; }

private:
    COSXNativeBoolEvent& m_NativeEvent;
};

} // namespace Corvel::GUI::Private
