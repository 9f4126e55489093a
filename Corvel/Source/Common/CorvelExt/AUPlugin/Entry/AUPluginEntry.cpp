// The bundle's exports: the factory of the plug-in interface that hosts find through the
// bundle's component description, the older Component Manager entry, and the bundle's own
// native runtime for its view. The first two hand their arguments unchanged to the wrapper; loading the bundle installs the product that
// every instance is built from.

#include <memory>
#include <new>

#include "Audio/DSP/CFilterProductInfo.h"
#include "Audio/DSP/IFilter.h"
#include "Audio/Plugin/CAudioPluginInternals.h"
#include "Audio/Plugin/CAudioPluginSetup.h"
#include "Audio/Plugin/CPackageInfo.h"
#include "CorvelExt/AUPlugin/AUPluginFactory.h"
#include "CorvelExt/AUPlugin/CAUPlug.h"
#include "Platform/NativeUI/ImageRuntime.h"
#include "PluginsFilters/ProductPluginSetup.h"
#include "PluginsFilters/StrumfoldProduct.h"

#define CORVEL_AU_EXPORT extern "C" __attribute__((visibility("default")))

namespace
{

using CorvelExt::AUPlugin::CAUPlug;

// The product's core for one instance, format "AU"; null when it cannot be made.
std::unique_ptr<Corvel::Audio::Plugin::CAudioPluginInternalsBase> CreateStrumfoldCore()
{
    Corvel::Audio::Plugin::CAudioPluginSetup record;
    if (!PluginsFilters::InitProductPluginSetup(record))
        return nullptr;

    // A failed nothrow allocation leaves the filter and editor here; a throwing constructor
    // has already handed them to the core.
    auto* core = new (std::nothrow) Corvel::Audio::Plugin::CAudioPluginInternals(record, "AU");
    if (core == nullptr)
    {
        PluginsFilters::FreeProductPluginSetup(record);
        return nullptr;
    }
    return std::unique_ptr<Corvel::Audio::Plugin::CAudioPluginInternalsBase>(core);
}

const CAUPlug::CProductDefinition g_Strumfold{&CreateStrumfoldCore, PluginsFilters::AddMonoChannelConfiguration()};
// Installed while the bundle loads, before a host can reach either export.
const bool g_Installed = (CAUPlug::SetProductDefinition(&g_Strumfold), true);

} // namespace

CORVEL_AU_EXPORT AudioComponentPlugInInterface* AudioUnitPlugFactoryEntry(const AudioComponentDescription* description)
{
    return CorvelExt::AUPlugin::AUPlugFactory(description);
}

CORVEL_AU_EXPORT OSStatus CAUPlugEntry(ComponentParameters* parameters, CAUPlug* instance)
{
    return CorvelExt::AUPlugin::AUPlugComponentEntry(parameters, instance);
}

// The bundle's own runtime, where a host finds the view factory class by the name the
// Cocoa UI property gives and sends it messages (each bundle holds its own runtime).
CORVEL_AU_EXPORT const NativeUI::SImageRuntime* NativeUIImageRuntime()
{
    return &NativeUI::NativeUIGetImageRuntime();
}
