#pragma once

#include "Core/IEventProvider.h"

namespace Corvel::DataModel {

// The mirror switch of parameter links and connections.
class IReverse
{
public:
    virtual void SetReverse(bool reverse) = 0;
    virtual bool IsReverse() const = 0;
    virtual Core::IEventProvider& GetReverseChangedEvent() const = 0;
    virtual ~IReverse() = default;
};

} // namespace Corvel::DataModel
