#pragma once

namespace Corvel::Core {

// Detaches an object from whatever it listens to or drives.
class IDisconnect
{
public:
    virtual void Disconnect() = 0;
    virtual ~IDisconnect() = default;
};

} // namespace Corvel::Core
