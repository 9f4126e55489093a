#pragma once

namespace Corvel::Audio::PluginHost {

class CParameterListener;

// Unlinks the listener and deletes it on its invoker's thread, behind the hand-overs
// already queued for it; at once when it has no invoker. Null does nothing.
void ReleaseParameterListener(CParameterListener* listener);

} // namespace Corvel::Audio::PluginHost
