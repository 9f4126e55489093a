#pragma once

namespace Corvel::Core {

// Set when a value changed and its consumer has not taken it yet; the consumer
// tests, takes and clears.
class IDirty
{
public:
    virtual bool IsDirty() const = 0;
    virtual void ClearDirty() = 0;
    virtual void SetDirty() = 0;
    virtual ~IDirty() = default;
};

} // namespace Corvel::Core
