/*
 * Reports a new size from a copy taken at construction; passing its native event on does nothing,
 * since that is a dummy.
 */
#pragma once
#include "GUI/COSXNativeEvent.h"
#include "GUI/ISizeEvent.h"

namespace Corvel::GUI::Private {

class COSXSizeEvent : public ISizeEvent
{
public:
    explicit COSXSizeEvent(const Core::C2DSize& size) : m_Size(size) {}
    INativeEvent* GetNativeEvent() override { return &m_Dummy; }
    Core::C2DSize GetSize() override { return m_Size; }

private:
    CDummyEvent m_Dummy;
    Core::C2DSize m_Size;
};

} // namespace Corvel::GUI::Private
