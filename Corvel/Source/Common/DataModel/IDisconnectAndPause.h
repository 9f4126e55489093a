#pragma once

#include "DataModel/IDisconnect.h"

namespace Corvel::DataModel {

// A link-like object that its owner can also suspend: while paused it ignores
// what it listens to; resuming re-synchronises it.
class IDisconnectAndPause : public virtual Core::IDisconnect
{
public:
    virtual void Pause(bool paused) = 0;
};

} // namespace Corvel::DataModel
