/*
 * Answers the questions a plug-in wrapper asks about its product through free functions. Two
 * factories allocate a new filter or editor on each call, two getters hand out references to
 * constants that live as long as the module, and the others return fixed values or set start-up
 * options. No call changes state kept here, so their order does not matter.
 */
#include "PluginsFilters/StrumfoldProduct.h"

#include "Audio/DSP/CFilterProductInfo.h"
#include "Audio/Plugin/CAudioPluginOptions.h"
#include "Audio/Plugin/CPackageInfo.h"
#include "Audio/Plugin/Editor/CAudioPluginSkinGUI.h"
#include "PluginsFilters/CStrumfold.h"

#include <new>

namespace PluginsFilters
{

namespace
{

// Built with the module and freed at exit, before and after every instance.
const Corvel::Audio::DSP::CFilterProductInfo g_ProductInfo("Ferrand Audio", "Ferrand's Strumfold", "1.31",
                                                           "Copyright 2019-2026 Ferrand Audio", "", 0,
                                                           "QZ Strumfold");
const Corvel::Audio::Plugin::CPackageInfo g_PackageInfo("Ferrand Audio", "Ferrand's Strumfold", "");

} // namespace

Corvel::Audio::DSP::IFilter* CreateMainFilter()
{
    // The nothrow form gives null when memory runs out, so the caller has to test the result.
    return new (std::nothrow) CStrumfold;
}

Corvel::Audio::Plugin::ICustomPluginGUI* CreateCustomPluginGUI()
{
    return new (std::nothrow) Corvel::Audio::Plugin::CAudioPluginSkinGUI;
}

const Corvel::Audio::DSP::CFilterProductInfo& GetFilterProductInfo()
{
    return g_ProductInfo;
}

const Corvel::Audio::Plugin::CPackageInfo& GetPackageInfo()
{
    return g_PackageInfo;
}

double GetDefaultOutputRefreshRate()
{
    return 50.0;
}

void InitProductPluginOptions(Corvel::Audio::Plugin::CAudioPluginOptions& options)
{
    // Assigning a fresh object first drops anything the caller had set, so the flag below is the
    // one departure from the defaults.
    options = Corvel::Audio::Plugin::CAudioPluginOptions();
    options.optionFlagB = true;
}

bool AddMonoChannelConfiguration()
{
    return false;
}

std::array<std::uint32_t, 4> GetVST3ProcessorClassID()
{
    return {0x6A3F1C52u, 0x9B0E4D27u, 0xA81C5E03u, 0x7D94B2F6u};
}

void ModelHook(Corvel::AppEngine::CSkinModelFactory*, const char*) {}

std::uint32_t GetAAXManufacturerID()
{
    // Four ASCII characters, high byte first: 0x66 'f', 0x72 'r', 0x6E 'n', 0x64 'd'.
    return 0x66726E64u; // 'frnd'
}

std::uint32_t GetAAXProductID()
{
    return 0x5366646Cu; // 'Sfdl'
}

const char* GetEffectIDPrefix()
{
    return "com.ferrandaudio";
}

bool OffersMonoComponent()
{
    return false;
}

} // namespace PluginsFilters
