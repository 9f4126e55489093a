/*
 * Gives a window-create handler its rectangle from a copy made at construction; its native event
 * is a do-nothing dummy, so nothing is passed on.
 */
#pragma once
#include "GUI/COSXNativeEvent.h"
#include "GUI/IWindowCreateEvent.h"

namespace Corvel::GUI::Private {

class COSXOpenEvent : public IWindowCreateEvent
{
public:
    explicit COSXOpenEvent(const Core::C2DRectangle& rect) : m_Rect(rect) {}
    INativeEvent* GetNativeEvent() override { return &m_Dummy; }
    Core::C2DRectangle GetRect() override { return m_Rect; }

private:
    CDummyEvent m_Dummy;
    Core::C2DRectangle m_Rect;
};

} // namespace Corvel::GUI::Private
