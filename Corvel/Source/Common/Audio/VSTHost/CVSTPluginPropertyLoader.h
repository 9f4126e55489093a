#pragma once

#include "Audio/PluginHost/PluginFileLoaders.h"
#include "DataModel/IDynamicPropertyValueLoader.h"
#include "Runtime/TTypeInfo.h"

namespace Corvel::Core {
class IMessageLog;
}

namespace Corvel::Audio::VSTHost {

// Turns a VST2 module the user chose into a slot value. Registered in the runtime
// object factory, so that slots' metadata can make it by class identifier.
class CVSTPluginPropertyLoader : public virtual DataModel::Objects::IDynamicPropertyValueLoader
{
public:
    static constexpr const char* kClassID = PluginHost::kVSTFileLoaderClassID;
    static constexpr const char* kFormatName = "VST";

    CVSTPluginPropertyLoader() = default;
    ~CVSTPluginPropertyLoader() override = default;

    // A new slot value for the module's plug-in, owned by the caller: with several the
    // user picks one (PluginHost::SelectShellPlugin), and a cancelled choice gives null
    // without a message. Null, with the load error shown, when the module lists no
    // plug-in or the plug-in cannot be made.
    DataModel::Objects::IDynamicPropertyValue* Load(const char* path) override;

    // Where the choice and load errors go while no dialogs are put in; null: the standard
    // error stream. Borrowed.
    void SetMessageLog(Core::IMessageLog* log) { m_pLog = log; }

private:
    Core::IMessageLog* m_pLog = nullptr;
};

} // namespace Corvel::Audio::VSTHost

namespace Corvel::Runtime {

template <>
struct TTypeInfo<Audio::VSTHost::CVSTPluginPropertyLoader>
{
    static const char* GetID() { return Audio::VSTHost::CVSTPluginPropertyLoader::kClassID; }
    static const char* GetName() { return "Audio::VSTHost::CVSTPluginPropertyLoader"; }
};

} // namespace Corvel::Runtime
