#pragma once

namespace Corvel::Core {

// The notifying side of an argument event.
template <class T>
class TIArgNotify
{
public:
    virtual void Notify(T argument) = 0;
    virtual ~TIArgNotify() = default;
};

} // namespace Corvel::Core
