#pragma once

namespace Corvel::Core {

class INotify
{
public:
    virtual void Notify() = 0;
    virtual ~INotify() = default;
};

} // namespace Corvel::Core
