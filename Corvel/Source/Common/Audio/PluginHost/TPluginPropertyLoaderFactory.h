#pragma once

#include "Audio/PluginHost/CAudioPluginPropertyValue.h"
#include "Audio/PluginHost/PluginShellSelection.h"
#include "DataModel/IDynamicPropertyValueLoader.h"
#include "Runtime/CObjectsFactory.h"
#include "Runtime/IObjectFactory.h"
#include "System/PathHelpers.h"

#include <cstring>
#include <memory>
#include <new>

namespace Corvel::Core {
class IMessageLog;
}

namespace Corvel::Audio::PluginHost {

// Makes a plug-in slot loader only when asked for its class under the loader interface.
// TLoader names its class identifier in kClassID.
template <class TLoader>
class TPluginPropertyLoaderFactory : public Runtime::IObjectFactory
{
public:
    using Loader = DataModel::Objects::IDynamicPropertyValueLoader;

    void* Create(const char* classID, const char* interfaceID) override
    {
        if (!Matches(classID, TLoader::kClassID) || !Matches(interfaceID, Loader::kInterfaceID))
            return nullptr;
        Loader* loader = new (std::nothrow) TLoader();
        return loader;
    }
    bool Destroy(const char* interfaceID, void* object) override
    {
        if (!Matches(interfaceID, Loader::kInterfaceID))
            return false;
        delete static_cast<Loader*>(object);
        return true;
    }

    // Never destroyed, and kept reachable: the registry may use it from static destructors.
    static bool Register()
    {
        static TPluginPropertyLoaderFactory* const factory = new (std::nothrow) TPluginPropertyLoaderFactory;
        return factory != nullptr && Runtime::RegisterObjectFactory(TLoader::kClassID, Loader::kInterfaceID, factory);
    }

private:
    static bool Matches(const char* given, const char* own)
    {
        return given != nullptr && std::strcmp(given, own) == 0;
    }
};

// A new slot value for the plug-in of the module at path that TIterator lists, or that the
// user chooses when it lists several (SelectShellPlugin), owned by the caller. Null without
// a message when the user cancelled; null, with the load error shown, when it lists none
// or the plug-in cannot be made.
template <class TIterator>
DataModel::Objects::IDynamicPropertyValue* LoadShellPlugin(const char* path, const char* formatName,
                                                           Core::IMessageLog* log)
{
    try
    {
        std::unique_ptr<IAudioPluginPropertyValueFactory> chosen;
        {
            TIterator plugins(path);
            int found = 0;
            chosen.reset(SelectShellPlugin(nullptr, plugins, formatName, log, &found));
            // A cancelled choice is no failure.
            if (chosen == nullptr && found > 0)
                return nullptr;
        }
        CAudioPluginPropertyValue* value = chosen != nullptr ? chosen->CreatePropertyValue() : nullptr;
        if (value != nullptr)
            return value;
    }
    catch (const std::bad_alloc&)
    {
    }
    const Core::CCharString name(System::GetFileNameWithoutExtension(path != nullptr ? path : ""), true);
    ShowLoadError(nullptr, name.GetString(), formatName, log);
    return nullptr;
}

} // namespace Corvel::Audio::PluginHost
