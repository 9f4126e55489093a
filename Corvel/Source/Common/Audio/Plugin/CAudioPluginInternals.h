#pragma once

#include "Audio/Plugin/CAudioPluginInternalsBase.h"

namespace Corvel::Audio::Plugin
{

// The plug-in core the format wrappers build: the internals over the process-wide
// static settings of the product, made by the first instance from its package
// information.
class CAudioPluginInternals : public CAudioPluginInternalsBase
{
public:
    CAudioPluginInternals(const CAudioPluginSetup& setup, const char* formatName);
    // Shuts down before anything of this object goes.
    ~CAudioPluginInternals() override;
};

} // namespace Corvel::Audio::Plugin
