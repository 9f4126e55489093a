#pragma once

namespace Corvel::Core {

// The refresh period of timers and timer-driven proxies, in milliseconds.
class IRefreshTime
{
public:
    virtual void SetRefreshTime(unsigned int ms) = 0;
    virtual unsigned int GetRefreshTime() = 0;
    virtual ~IRefreshTime() = default;
};

} // namespace Corvel::Core
