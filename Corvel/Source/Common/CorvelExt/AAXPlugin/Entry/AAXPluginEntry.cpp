// The module's exports: start-up with the host's services, the description the host asks
// for when it scans the bundle, shut-down, and the module's own native runtime, whose main
// loop a host runs while it shows the editor (each bundle holds its own runtime). Compiled
// into each bundle over the product definition; only these symbols leave the module.

#include "CorvelExt/AAXPlugin/AAXPluginDescribe.h"
#include "Platform/AAX/AAXModule.h"
#include "Platform/AAX/AAX_CHostServices.h"
#include "Platform/NativeUI/ImageRuntime.h"

#include <new>

AAX_MODULE_EXPORT AAX_Result AAXStartup(AAX_IHostServices* hostServices)
{
    AAX_CHostServices::Set(hostServices);
    return AAX_SUCCESS;
}

AAX_MODULE_EXPORT AAX_Result AAXGetEffectDescriptions(AAX_ICollection* collection)
{
    if (collection == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    // Nothing thrown may cross into the host.
    try
    {
        return CorvelExt::AAXPlugin::GetEffectDescriptions(collection);
    }
    catch (const std::bad_alloc&)
    {
        return AAX_ERROR_NULL_OBJECT;
    }
}

AAX_MODULE_EXPORT AAX_Result AAXShutdown()
{
    // The host's services end with the host's use of the module.
    AAX_CHostServices::Set(nullptr);
    return AAX_SUCCESS;
}

AAX_MODULE_EXPORT const NativeUI::SImageRuntime* NativeUIImageRuntime()
{
    return &NativeUI::NativeUIGetImageRuntime();
}
