#pragma once

namespace Corvel::Core {

// Something that re-reads what it follows and tells its own listeners when the
// result changed. Listeners usually run it from a command bound to a change event.
class IUpdate
{
public:
    virtual bool Update() = 0;
    virtual ~IUpdate() = default;
};

} // namespace Corvel::Core
