/*
 * Answers a plug-in that asks for the host's name by copying one fixed text into the caller's
 * buffer, refusing null.
 */
#include "Audio/VST3Host/CVST3HostApplication.h"

#include "Platform/VST3/VST3Text.h"

namespace Corvel::Audio::VST3Host
{

namespace
{
constexpr const char* kHostName = "Ferrand's VST3 Host";
}

VST3::tresult CVST3HostApplication::getName(VST3::String128 name)
{
    if (name == nullptr)
        return VST3::kInvalidArgument;
    VST3::CopyToString128(kHostName, name);
    return VST3::kResultOk;
}

} // namespace Corvel::Audio::VST3Host
