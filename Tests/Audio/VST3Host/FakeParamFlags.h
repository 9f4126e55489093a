#pragma once

#include "Platform/VST3/VST3Controller.h"

namespace Corvel::Audio::VST3Host::TestSupport {

// The flags of a fake's parameter that the host may automate and nothing more.
inline constexpr VST3::int32 kAutomate = VST3::ParameterInfo::kCanAutomate;

} // namespace Corvel::Audio::VST3Host::TestSupport
