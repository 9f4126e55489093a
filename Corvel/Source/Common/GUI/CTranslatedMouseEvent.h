#pragma once
#include "Core/C2DPoint.h"
#include "GUI/IMouseEvent.h"

namespace Corvel::GUI::Private {

// A mouse event handed to a child in the child's coordinates: the wrapped event's position
// plus a translation; everything else is the wrapped event's.
class CTranslatedMouseEvent : public IMouseEvent
{
public:
    explicit CTranslatedMouseEvent(const IMouseEvent& wrapped) : m_Wrapped(const_cast<IMouseEvent&>(wrapped)) {}

    void SetTranslation(const Core::C2DPoint& translation) { m_Translation = translation; }
    const Core::C2DPoint& GetTranslation() const { return m_Translation; }

    INativeEvent* GetNativeEvent() override { return m_Wrapped.GetNativeEvent(); }
    Core::C2DPoint GetPosition() override { return m_Wrapped.GetPosition() + m_Translation; }
    bool IsModifierDown(int modifier) override { return m_Wrapped.IsModifierDown(modifier); }
    bool IsButtonDown(int button) override { return m_Wrapped.IsButtonDown(button); }
    bool IsAnyButtonDown() override { return m_Wrapped.IsAnyButtonDown(); }

private:
    Core::C2DPoint m_Translation;
    // Events reach handlers as constant references; reading them changes nothing.
    IMouseEvent& m_Wrapped;
};

} // namespace Corvel::GUI::Private
