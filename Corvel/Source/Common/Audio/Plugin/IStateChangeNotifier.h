#pragma once

namespace Corvel::Audio::Plugin {

// The format wrapper's ear for changes of the plug-in state that the host should learn
// of (so that it offers to save them). Called on the thread that made the change.
class IStateChangeNotifier
{
public:
    virtual void NotifyStateChanged() = 0;
    virtual ~IStateChangeNotifier() = default;
};

} // namespace Corvel::Audio::Plugin
