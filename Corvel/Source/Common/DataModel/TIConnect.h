#pragma once

namespace Corvel::Core {

// Hands an object the one thing it binds to (a parameter, an action, a
// descriptor); null unbinds where the implementation allows it.
template <class T>
class TIConnect
{
public:
    virtual void Connect(T* object) = 0;
    virtual ~TIConnect() = default;
};

} // namespace Corvel::Core
