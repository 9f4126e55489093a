#pragma once

#include <cstdint>

#include "Audio/Plugin/CAudioPluginInternalsBase.h"
#include "Audio/Plugin/CSharedAudioPluginConfigHolder.h"

namespace Corvel::Audio::Plugin
{

// The internals of a plug-in that runs inside the product: their static settings are
// the configuration shared by every instance of that plug-in in the process, keyed by
// the record's package information.
class CSharedAudioPluginInternals : public CSharedAudioPluginConfigHolder, public CAudioPluginInternalsBase
{
public:
    // flags choose the shared configuration's file paths (see the holder).
    CSharedAudioPluginInternals(const CAudioPluginSetup& setup, const char* formatName, std::int32_t flags,
                                const CServices& services = CServices());
    // Shuts down before anything of this object goes; the share is released last.
    ~CSharedAudioPluginInternals() override;
};

} // namespace Corvel::Audio::Plugin
