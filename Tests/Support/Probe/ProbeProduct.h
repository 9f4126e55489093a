#pragma once

#include <array>
#include <cstdint>

namespace Corvel::Audio::DSP
{
class CFilterProductInfo;
class IFilter;
} // namespace Corvel::Audio::DSP

namespace Corvel::Audio::Plugin
{
class CPackageInfo;
}

namespace Corvel::TestSupport
{

// What tells one test product apart from another. ProbeProduct.cpp defines the product
// functions every format wrapper takes (PluginsFilters/StrumfoldProduct.h) from it, with
// the default options, no mono configuration and no model hook; each test product defines
// GetProbeProduct.
struct SProbeProduct
{
    Corvel::Audio::DSP::IFilter* (*createFilter)() = nullptr;
    const Corvel::Audio::DSP::CFilterProductInfo* productInfo = nullptr;
    const Corvel::Audio::Plugin::CPackageInfo* packageInfo = nullptr;
    // Never the product's: a host keeps the classes apart.
    std::array<std::uint32_t, 4> vst3ClassID{};
    std::uint32_t aaxProductID = 0;
    const char* effectIDPrefix = "com.ferrandaudio.test";
};

const SProbeProduct& GetProbeProduct();

} // namespace Corvel::TestSupport
