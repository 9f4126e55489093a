#pragma once

namespace Corvel::Audio::Plugin
{

// Told by the editor whether a viewer of the plug-in's live state (its CPU load) is
// connected; without one the plug-in core measures nothing.
class IConnectNotify
{
public:
    virtual void SetConnected(bool connected) = 0;
    virtual ~IConnectNotify() = default;
};

} // namespace Corvel::Audio::Plugin
