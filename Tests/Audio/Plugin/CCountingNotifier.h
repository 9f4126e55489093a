#pragma once

#include "Audio/Plugin/IStateChangeNotifier.h"

namespace Corvel::Audio::Plugin::TestSupport {

// Counts the state changes it is told of.
class CCountingNotifier : public IStateChangeNotifier
{
public:
    void NotifyStateChanged() override { ++count; }
    int count = 0;
};

} // namespace Corvel::Audio::Plugin::TestSupport
