// The module's exports: the plug-in factory hosts look up by name, and the Linux module
// entry and exit. Compiled into each bundle over the product definition; only these
// three symbols leave the module.

#include <atomic>
#include <new>

#include "Audio/DSP/CFilterProductInfo.h"
#include "Audio/DSP/IFilter.h"
#include "Audio/Plugin/CAudioPluginSetup.h"
#include "Audio/Plugin/CPackageInfo.h"
#include "CorvelExt/VST3Plugin/CVST3Plug.h"
#include "CorvelExt/VST3Plugin/VST3PluginFactory.h"
#include "Platform/VST3/CPluginFactory.h"
#include "PluginsFilters/ProductPluginSetup.h"
#include "PluginsFilters/StrumfoldProduct.h"

#define CORVEL_VST3_EXPORT extern "C" __attribute__((visibility("default")))

namespace
{

using CorvelExt::VST3Plugin::CVST3Plug;

// The live factory, cleared when the host releases it for the last time. Hosts ask for
// it from one thread while loading the module; atomic only so that the pointer is
// read whole.
std::atomic<VST3::CPluginFactory*> g_Factory{nullptr};

// A new processor component with one reference; the context is not used.
VST3::FUnknown* CreateVST3PlugInstance(void* /*context*/)
{
    Corvel::Audio::Plugin::CAudioPluginSetup record;
    if (!PluginsFilters::InitProductPluginSetup(record))
        return nullptr;

    try
    {
        // A failed nothrow allocation leaves the filter and editor here; a throwing constructor
        // has already handed them to the core.
        auto* component = new (std::nothrow) CVST3Plug(record);
        if (component == nullptr)
        {
            PluginsFilters::FreeProductPluginSetup(record);
            return nullptr;
        }
        return static_cast<VST3::IComponent*>(component);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

void OnFactoryDestroyed(VST3::CPluginFactory* factory)
{
    VST3::CPluginFactory* expected = factory;
    g_Factory.compare_exchange_strong(expected, nullptr);
}

const VST3::PFactoryInfo& GetFactoryInfo()
{
    static const VST3::PFactoryInfo info = []
    {
        VST3::PFactoryInfo filled{};
        CorvelExt::VST3Plugin::FillVST3FactoryInfo(PluginsFilters::GetFilterProductInfo(), filled);
        return filled;
    }();
    return info;
}

const VST3::PClassInfo2& GetClassInfo()
{
    static const VST3::PClassInfo2 info = []
    {
        const auto words = PluginsFilters::GetVST3ProcessorClassID();
        VST3::PClassInfo2 filled{};
        CorvelExt::VST3Plugin::FillVST3ClassInfo(PluginsFilters::GetFilterProductInfo(),
                                                 VST3::Iid(words[0], words[1], words[2], words[3]), filled);
        return filled;
    }();
    return info;
}

} // namespace

CORVEL_VST3_EXPORT VST3::IPluginFactory* GetPluginFactory()
{
    if (VST3::CPluginFactory* existing = g_Factory.load())
    {
        existing->addRef();
        return existing;
    }
    auto* factory = new (std::nothrow) VST3::CPluginFactory(GetFactoryInfo());
    if (factory == nullptr)
        return nullptr;
    factory->SetDestroyedCallback(&OnFactoryDestroyed);
    if (!factory->RegisterClass(GetClassInfo(), &CreateVST3PlugInstance, nullptr))
    {
        factory->release();
        return nullptr;
    }
    g_Factory.store(factory);
    return factory;
}

// Linux hosts call these instead of a bundle's entry and exit; nothing to set up.
CORVEL_VST3_EXPORT bool ModuleEntry(void* /*sharedLibraryHandle*/)
{
    return true;
}

CORVEL_VST3_EXPORT bool ModuleExit()
{
    return true;
}
