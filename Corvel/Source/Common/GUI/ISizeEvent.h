/*
 * An event that carries a size, handed out by value.
 */
#pragma once
#include "Core/C2DSize.h"
#include "GUI/IEvent.h"

namespace Corvel::GUI {

class ISizeEvent : public virtual IEvent
{
public:
    virtual Core::C2DSize GetSize() = 0;
};

} // namespace Corvel::GUI
