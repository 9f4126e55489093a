/*
 * Defines the product functions in namespace PluginsFilters by forwarding what differs between
 * test products to GetProbeProduct and answering the rest with constants. A test product therefore
 * links this code and supplies only its GetProbeProduct.
 */
#include "Tests/Support/Probe/ProbeProduct.h"

#include "Audio/Plugin/CAudioPluginOptions.h"
#include "PluginsFilters/StrumfoldProduct.h"

namespace PluginsFilters
{

using Corvel::TestSupport::GetProbeProduct;

Corvel::Audio::DSP::IFilter* CreateMainFilter()
{
    // The field is null by default, so a product must set it before a filter is asked for.
    return GetProbeProduct().createFilter();
}

// The probes show no editor: the wrapper suites and probe bundles link no editor layer.
Corvel::Audio::Plugin::ICustomPluginGUI* CreateCustomPluginGUI()
{
    return nullptr;
}

const Corvel::Audio::DSP::CFilterProductInfo& GetFilterProductInfo()
{
    // Dereferenced unchecked, as is packageInfo below: both must point at objects that outlive the
    // returned references.
    return *GetProbeProduct().productInfo;
}

const Corvel::Audio::Plugin::CPackageInfo& GetPackageInfo()
{
    return *GetProbeProduct().packageInfo;
}

double GetDefaultOutputRefreshRate()
{
    return 50.0;
}

void InitProductPluginOptions(Corvel::Audio::Plugin::CAudioPluginOptions& options)
{
    // Overwrites whatever the caller had put in options with a default-constructed set.
    options = Corvel::Audio::Plugin::CAudioPluginOptions();
}

bool AddMonoChannelConfiguration()
{
    return false;
}

std::array<std::uint32_t, 4> GetVST3ProcessorClassID()
{
    return GetProbeProduct().vst3ClassID;
}

void ModelHook(Corvel::AppEngine::CSkinModelFactory*, const char*) {}

std::uint32_t GetAAXManufacturerID()
{
    return 0x66726E64u; // 'frnd'
}

std::uint32_t GetAAXProductID()
{
    return GetProbeProduct().aaxProductID;
}

const char* GetEffectIDPrefix()
{
    return GetProbeProduct().effectIDPrefix;
}

bool OffersMonoComponent()
{
    return false;
}

} // namespace PluginsFilters
