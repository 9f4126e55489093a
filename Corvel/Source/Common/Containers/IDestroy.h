#pragma once

namespace Corvel::Core {

// Anything an owner may hold only to destroy it later: its sole operations are
// the destructors. Lives with the containers because the ownership holders
// derive from it.
class IDestroy
{
public:
    virtual ~IDestroy() = default;
};

} // namespace Corvel::Core
