#pragma once

#include "System/IPoolWorkerTask.h"

namespace Corvel::System {

class IWaitablePoolWorkerTask : public virtual IPoolWorkerTask
{
public:
    // Blocks until a run has completed since the previous Wait.
    virtual void Wait() = 0;  // audio thread
};

} // namespace Corvel::System
