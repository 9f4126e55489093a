/*
 * Gives read access to a size, with an event for following its changes.
 */
#pragma once

#include "Core/C2DSize.h"
#include "Core/IEventProvider.h"

namespace Corvel::Graphics
{

class IConst2DSize
{
public:
    virtual Core::C2DSize GetSize() const = 0;
    virtual Core::IEventProvider& GetSizeChangedEvent() = 0;
    virtual ~IConst2DSize() = default;
};

} // namespace Corvel::Graphics
