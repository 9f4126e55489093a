#pragma once

#include "System/IWorkerTask.h"

namespace Corvel::System {

// A task of a worker pool. Destroying it unregisters it from its pool.
class IPoolWorkerTask : public virtual IWorkerTask
{
public:
    // Takes a pending run and does it on the calling thread; true when it ran.
    virtual bool RunIfPending() = 0;  // audio thread
};

} // namespace Corvel::System
