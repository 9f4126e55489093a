#pragma once

#include <array>
#include <cstdint>

namespace Corvel::AppEngine
{
class CSkinModelFactory;
}

namespace Corvel::Audio::DSP
{
class CFilterProductInfo;
class IFilter;
} // namespace Corvel::Audio::DSP

namespace Corvel::Audio::Plugin
{
class CPackageInfo;
class ICustomPluginGUI;
struct CAudioPluginOptions;
} // namespace Corvel::Audio::Plugin

// What every format wrapper takes from the product: the only place that names it.
namespace PluginsFilters
{

// A new main filter; the caller owns it.
Corvel::Audio::DSP::IFilter* CreateMainFilter();
// A new skinned editor; the caller owns it.
Corvel::Audio::Plugin::ICustomPluginGUI* CreateCustomPluginGUI();
const Corvel::Audio::DSP::CFilterProductInfo& GetFilterProductInfo();
const Corvel::Audio::Plugin::CPackageInfo& GetPackageInfo();
double GetDefaultOutputRefreshRate();
void InitProductPluginOptions(Corvel::Audio::Plugin::CAudioPluginOptions& options);
// No mono configuration beyond the filter's own.
bool AddMonoChannelConfiguration();
// The identifier hosts store for the product's VST3 processor class, as four 32-bit words;
// it never changes between builds.
std::array<std::uint32_t, 4> GetVST3ProcessorClassID();
// The product prepares nothing in its model files.
void ModelHook(Corvel::AppEngine::CSkinModelFactory* factory, const char* modelFilePath);

// AAX: the maker's code (also the state chunk's identifier), the product's code, and the
// reverse-domain text that begins the effect identifier.
std::uint32_t GetAAXManufacturerID();
std::uint32_t GetAAXProductID();
const char* GetEffectIDPrefix();
// AAX: no extra mono component beside the filter's own configurations.
bool OffersMonoComponent();

} // namespace PluginsFilters
