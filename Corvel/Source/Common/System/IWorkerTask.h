#pragma once

namespace Corvel::System {

// A unit of work that stays registered and is triggered again and again.
class IWorkerTask
{
public:
    // Requests one run; triggers that arrive before it runs are merged into it.
    virtual void Trigger() = 0;  // audio thread
    virtual ~IWorkerTask() = default;
};

} // namespace Corvel::System
