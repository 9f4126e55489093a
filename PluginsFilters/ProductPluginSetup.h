#pragma once

#include "Audio/Plugin/CAudioPluginSetup.h"
#include "PluginsFilters/StrumfoldProduct.h"

namespace PluginsFilters
{

// The configuration record a plug-in core is built from, as every format wrapper fills it
// from the product: its main filter, information, refresh rate, options and model hook.
// False when the main filter cannot be made; there is nothing to free then. The product
// offers no editor of its own yet, so hosts show their own.
inline bool InitProductPluginSetup(Corvel::Audio::Plugin::CAudioPluginSetup& record)
{
    Corvel::Audio::Plugin::InitPluginSettingsRecord(record);
    record.mainFilter = CreateMainFilter();
    if (record.mainFilter == nullptr)
        return false;
    record.customGUI = nullptr;
    record.productInfo = &GetFilterProductInfo();
    record.packageInfo = &GetPackageInfo();
    record.defaultOutputRefreshRate = GetDefaultOutputRefreshRate();
    InitProductPluginOptions(record.options);
    record.modelHook = &ModelHook;
    return true;
}

} // namespace PluginsFilters
