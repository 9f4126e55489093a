#pragma once

namespace Corvel::DataModel {

// The face of a proxy that re-publishes another object's changes on its own
// schedule: Update brings the proxy up to date and raises its events.
class IProxyValueUpdate
{
public:
    virtual void Update() = 0;
    // While off, Update leaves the proxy's state and listeners untouched.
    virtual void EnableUpdates(bool enabled) = 0;
    virtual ~IProxyValueUpdate() = default;
};

} // namespace Corvel::DataModel
