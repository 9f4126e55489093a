#pragma once

#include "Audio/PluginHost/PluginFileLoaders.h"
#include "DataModel/IDynamicPropertyValueLoader.h"
#include "Runtime/TTypeInfo.h"

namespace Corvel::Core {
class IMessageLog;
}

namespace Corvel::Audio::VST3Host {

// Turns a ".vst3" module the user chose into a slot value. Registered in the runtime
// object factory, so that slots' metadata can make it by class identifier.
class CVST3PluginPropertyLoader : public virtual DataModel::Objects::IDynamicPropertyValueLoader
{
public:
    static constexpr const char* kClassID = PluginHost::kVST3FileLoaderClassID;
    static constexpr const char* kFormatName = "VST3";

    CVST3PluginPropertyLoader() = default;
    ~CVST3PluginPropertyLoader() override = default;

    // A new slot value for the module's audio class, owned by the caller: with several the
    // user picks one (PluginHost::SelectShellPlugin), and a cancelled choice gives null
    // without a message. Null, with the load error shown, when the module has no audio
    // class or the plug-in cannot be made.
    DataModel::Objects::IDynamicPropertyValue* Load(const char* path) override;

    // Where the choice and load errors go while no dialogs are put in; null: the standard
    // error stream. Borrowed.
    void SetMessageLog(Core::IMessageLog* log) { m_pLog = log; }

private:
    Core::IMessageLog* m_pLog = nullptr;
};

} // namespace Corvel::Audio::VST3Host

namespace Corvel::Runtime {

template <>
struct TTypeInfo<Audio::VST3Host::CVST3PluginPropertyLoader>
{
    static const char* GetID() { return Audio::VST3Host::CVST3PluginPropertyLoader::kClassID; }
    static const char* GetName() { return "Audio::VST3Host::CVST3PluginPropertyLoader"; }
};

} // namespace Corvel::Runtime
