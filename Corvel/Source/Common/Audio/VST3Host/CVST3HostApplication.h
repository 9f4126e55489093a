#pragma once

#include "Platform/VST3/CHostApplication.h"

namespace Corvel::Audio::VST3Host
{

// The host context hosted VST3 plug-ins receive in initialize; it names the host.
class CVST3HostApplication : public VST3::CHostApplication
{
public:
    // "Ferrand's VST3 Host" as UTF-16 with its terminating zero.
    VST3::tresult getName(VST3::String128 name) override;
};

} // namespace Corvel::Audio::VST3Host
