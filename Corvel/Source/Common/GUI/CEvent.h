#pragma once
#include "GUI/IEvent.h"

namespace Corvel::GUI::Private {

// A portable event over a native call, so that a target can pass the call on.
class CEvent : public IEvent
{
public:
    explicit CEvent(INativeEvent& nativeEvent) : m_NativeEvent(nativeEvent) {}
    INativeEvent* GetNativeEvent() override { return &m_NativeEvent; }

private:
    INativeEvent& m_NativeEvent;
};

} // namespace Corvel::GUI::Private
