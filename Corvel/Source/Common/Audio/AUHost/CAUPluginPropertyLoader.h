#pragma once

#include "Audio/PluginHost/PluginFileLoaders.h"
#include "Audio/PluginHost/PluginShellSelection.h"
#include "DataModel/IDynamicPropertyValueLoader.h"
#include "Runtime/TTypeInfo.h"

#include <functional>

namespace Corvel::Core {
class IMessageLog;
}

namespace Corvel::Audio::AUHost {

// Turns a ".component" bundle the user chose into an Audio Unit slot value. Registered in
// the runtime object factory, so that slots' metadata can make it by class identifier.
class CAUPluginPropertyLoader : public virtual DataModel::Objects::IDynamicPropertyValueLoader
{
public:
    static constexpr const char* kClassID = PluginHost::kComponentFileLoaderClassID;
    static constexpr const char* kFormatName = "Audio Unit";

    // Picks one of several components: a clone of the chosen factory, owned by the
    // caller, or null when the user cancelled.
    using Chooser = std::function<PluginHost::IAudioPluginPropertyValueFactory*(PluginHost::PluginFactoryIterator& components,
                                                                              const char* formatName)>;

    CAUPluginPropertyLoader() = default;
    ~CAUPluginPropertyLoader() override = default;

    // A new slot value for the bundle's component, owned by the caller. One component is
    // taken directly; several go to the chooser, and a cancelled choice gives null
    // without a message. Null, with the load error shown, when the bundle declares no
    // usable component or the instance cannot be made.
    DataModel::Objects::IDynamicPropertyValue* Load(const char* path) override;

    // Where load errors (and the default choice) go while no dialogs are put in; null:
    // the standard error stream. Borrowed.
    void SetMessageLog(Core::IMessageLog* log) { m_pLog = log; }
    // The choice among several components; without one PluginHost::SelectShellPlugin
    // asks the user.
    void SetChooser(Chooser chooser) { m_Chooser = std::move(chooser); }

private:
    Core::IMessageLog* m_pLog = nullptr;
    Chooser m_Chooser;
};

} // namespace Corvel::Audio::AUHost

namespace Corvel::Runtime {

template <>
struct TTypeInfo<Audio::AUHost::CAUPluginPropertyLoader>
{
    static const char* GetID() { return Audio::AUHost::CAUPluginPropertyLoader::kClassID; }
    static const char* GetName() { return "Audio::AUHost::CAUPluginPropertyLoader"; }
};

} // namespace Corvel::Runtime
