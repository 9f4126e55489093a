#pragma once
#include "GUI/COSXNativeEvent.h"
#include "GUI/IPositionEvent.h"

namespace Corvel::GUI::Private {

// A view's new position. The maker passes the point already in the parent's top-left
// coordinates; it is reported truncated toward zero.
class COSXPositionEvent : public IPositionEvent
{
public:
    COSXPositionEvent(double x, double y) : m_X(x), m_Y(y) {}
    INativeEvent* GetNativeEvent() override { return &m_Dummy; }
    Core::C2DPoint GetPosition() override
    {
        return {static_cast<std::int32_t>(m_X), static_cast<std::int32_t>(m_Y)};
    }

private:
    CDummyEvent m_Dummy;
    double m_X;
    double m_Y;
};

} // namespace Corvel::GUI::Private
