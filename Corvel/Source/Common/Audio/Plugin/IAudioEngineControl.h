#pragma once

#include "Core/IEventProvider.h"

namespace Corvel::Audio::Plugin {

class ITransportControl;

// A host's audio engine as the plug-in connections may offer it; implemented by
// hosts, not here.
class IAudioEngineControl
{
public:
    // Asks the engine to run or to stop.
    virtual void SetRunning(bool running) = 0;
    virtual bool IsRunning() const = 0;
    virtual Core::IEventProvider& GetRunningEventProvider() = 0;
    // Null when the engine has no transport.
    virtual ITransportControl* GetTransportControl() = 0;
    virtual ~IAudioEngineControl() = default;
};

} // namespace Corvel::Audio::Plugin
