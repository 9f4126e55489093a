#pragma once

#include "AppEngine/ISkinModel.h"
#include "AppEngine/ISkinModelExposure.h"
#include "Core/ICommand.h"

namespace Corvel::Audio::Plugin
{

class IPluginGUIConnections;

// Shows the plug-in's live state in a skin model under fixed identifiers beginning with
// "dsp.": sample rate, block size, I/O configuration and bus counts, DSP state, the
// host's engine and transport, the load, and every input and output parameter, string,
// curve, surface and custom property of the main filter. Only what the filter admits
// is built (null admits everything); every list object also gets a "paused" switch
// (its identifier followed by ".paused") when the filter admits that too.
//
// With a MIDI controller, the objects beginning with "midi." follow: the description's
// metadata under "dsp.controller.meta.", the last control change ("midi.last_message",
// always, and its ".channel" and ".cc"), and per input and output parameter i its
// setting as "midi.input<i>." or "midi.output<i>." with "channel", "cc", "min", "max"
// and "enabled" (min and max in the parameter's own range and format).
//
// The model owns everything made here; the sources stay the plug-in core's and must
// outlive it. Values reach the model through timer proxies on the model's timer
// provider, so the threads that change the sources never wait for the skin.
//
// The persistent-change and non-binary-change hooks (either may be null, not owned)
// run when the I/O configuration changes, when a persistent input changes (the second
// one not for binary parameters) and when any item of an input's metadata changes.
// Every change of a MIDI setting object runs both of them and the MIDI hook of its
// direction (input or output). pollMode makes the parameter proxies re-read their
// source at every tick. Runs on the model's thread, before the pass that builds the
// skin's own objects.
void ExposePluginObjects(const IPluginGUIConnections& connections, AppEngine::ISkinModel& model,
                         AppEngine::ISkinModelExposure* filter, Core::ICommand* persistentChangeHook,
                         Core::ICommand* nonBinaryChangeHook, Core::ICommand* midiInputChangeHook,
                         Core::ICommand* midiOutputChangeHook, bool pollMode);

} // namespace Corvel::Audio::Plugin
