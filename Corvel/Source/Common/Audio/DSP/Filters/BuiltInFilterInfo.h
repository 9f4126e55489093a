#pragma once

#include "Audio/DSP/IConstFilterProductInfo.h"

#include <cstdint>

// What every built-in filter says of its maker in its product information.
namespace Corvel::Audio::DSP::Filters {

inline constexpr const char* kBuiltInFilterVendor = "Ferrand Audio";
inline constexpr const char* kBuiltInFilterCopyright = "Copyright Ferrand Audio. All rights reserved.";
inline constexpr std::int32_t kBuiltInFilterCategory = kCategoryUnspecified;

} // namespace Corvel::Audio::DSP::Filters
