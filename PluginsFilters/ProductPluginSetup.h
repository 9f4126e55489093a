#pragma once

#include "Audio/DSP/IFilter.h"
#include "Audio/Plugin/CAudioPluginSetup.h"
#include "Audio/Plugin/ICustomPluginGUI.h"
#include "PluginsFilters/StrumfoldProduct.h"

namespace PluginsFilters
{

// Frees what a filled record still owns, for a wrapper whose core could not be made;
// once the core is constructed, it owns both.
inline void FreeProductPluginSetup(Corvel::Audio::Plugin::CAudioPluginSetup& record)
{
    delete record.customGUI;
    record.customGUI = nullptr;
    delete record.mainFilter;
    record.mainFilter = nullptr;
}

// The configuration record a plug-in core is built from, as every format wrapper fills it
// from the product: its main filter, skinned editor, information, refresh rate, options
// and model hook. False when the main filter cannot be made; the record then owns
// nothing. An editor that cannot be made leaves the plug-in without one.
inline bool InitProductPluginSetup(Corvel::Audio::Plugin::CAudioPluginSetup& record)
{
    Corvel::Audio::Plugin::InitPluginSettingsRecord(record);
    record.mainFilter = CreateMainFilter();
    if (record.mainFilter == nullptr)
        return false;
    record.customGUI = CreateCustomPluginGUI();
    record.productInfo = &GetFilterProductInfo();
    record.packageInfo = &GetPackageInfo();
    record.defaultOutputRefreshRate = GetDefaultOutputRefreshRate();
    InitProductPluginOptions(record.options);
    record.modelHook = &ModelHook;
    return true;
}

} // namespace PluginsFilters
