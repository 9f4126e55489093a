#pragma once

#include "Audio/PluginHost/Actions/IGenericPluginEditorMaker.h"

namespace Corvel::Audio::Plugin
{

// Makes the generic editor of a hosted plug-in without an editor of its own: a skinned
// editor over the plug-in's product information, I/O and parameters, which its skin
// finds as "dsp.input<i>", showing the given skin file. Keeps no state, so every editor
// hands its slot actions the same one. Main thread.
class CGenericPluginEditorMaker : public PluginHost::IGenericPluginEditorMaker
{
public:
    PluginHost::IGenericPluginEditor* CreateGenericEditor(IAudioPlugin& plugin, double scale,
                                                          const char* skinPath) override;

    static CGenericPluginEditorMaker& Get();
};

} // namespace Corvel::Audio::Plugin
