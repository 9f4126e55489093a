#include "Audio/VSTHost/CVSTPluginPropertyLoader.h"

#include "Audio/VSTHost/CVSTPluginIterator.h"
#include "Audio/VSTHost/CVSTPluginPropertyValue.h"
#include "Audio/PluginHost/PluginShellSelection.h"
#include "Runtime/CObjectsFactory.h"
#include "Runtime/IObjectFactory.h"
#include "System/PathHelpers.h"

#include <cstring>
#include <memory>
#include <new>

namespace Corvel::Audio::VSTHost {

namespace {

using DataModel::Objects::IDynamicPropertyValueLoader;

bool Matches(const char* given, const char* own)
{
    return given != nullptr && std::strcmp(given, own) == 0;
}

// Makes the loader only when asked for its class under the loader interface.
class CLoaderFactory : public Runtime::IObjectFactory
{
public:
    void* Create(const char* classID, const char* interfaceID) override
    {
        if (!Matches(classID, CVSTPluginPropertyLoader::kClassID) ||
            !Matches(interfaceID, IDynamicPropertyValueLoader::kInterfaceID))
            return nullptr;
        IDynamicPropertyValueLoader* loader = new (std::nothrow) CVSTPluginPropertyLoader();
        return loader;
    }
    bool Destroy(const char* interfaceID, void* object) override
    {
        if (!Matches(interfaceID, IDynamicPropertyValueLoader::kInterfaceID))
            return false;
        delete static_cast<IDynamicPropertyValueLoader*>(object);
        return true;
    }
};

// Never destroyed, and kept reachable: the registry may use it from static destructors.
bool RegisterLoader()
{
    static CLoaderFactory* const factory = new (std::nothrow) CLoaderFactory;
    return factory != nullptr &&
           Runtime::RegisterObjectFactory(CVSTPluginPropertyLoader::kClassID, IDynamicPropertyValueLoader::kInterfaceID,
                                          factory);
}

[[maybe_unused]] const bool s_Registered = RegisterLoader();

} // namespace

DataModel::Objects::IDynamicPropertyValue* CVSTPluginPropertyLoader::Load(const char* path)
{
    try
    {
        std::unique_ptr<PluginHost::IAudioPluginPropertyValueFactory> chosen;
        {
            CVSTPluginIterator plugins(path);
            chosen.reset(PluginHost::SelectShellPlugin(plugins, kFormatName, m_pLog));
        }
        PluginHost::CAudioPluginPropertyValue* value = chosen != nullptr ? chosen->CreatePropertyValue() : nullptr;
        if (value != nullptr)
            return value;
    }
    catch (const std::bad_alloc&)
    {
    }
    const Core::CCharString name(System::GetFileNameWithoutExtension(path != nullptr ? path : ""), true);
    PluginHost::ShowLoadError(name.GetString(), kFormatName, m_pLog);
    return nullptr;
}

} // namespace Corvel::Audio::VSTHost
