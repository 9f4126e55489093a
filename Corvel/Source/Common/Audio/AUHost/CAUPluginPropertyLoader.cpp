/*
 * Turns a bundle path into a slot value: the iterator lists the components, one factory is chosen
 * and cloned, and that factory creates the value. Failures on the way, including lack of memory,
 * end in a single load error at the bottom of Load, while a cancelled choice leaves before it.
 */
#include "Audio/AUHost/CAUPluginPropertyLoader.h"

#include "Audio/AUHost/CAUPluginIterator.h"
#include "Audio/AUHost/CAUPluginPropertyValue.h"
#include "Audio/PluginHost/TPluginPropertyLoaderFactory.h"
#include "System/PathHelpers.h"

#include <memory>
#include <new>

namespace Corvel::Audio::AUHost {

namespace {

// Initialising this constant does the registration; its value is not read.
[[maybe_unused]] const bool s_Registered =
    PluginHost::TPluginPropertyLoaderFactory<CAUPluginPropertyLoader>::Register();

} // namespace

DataModel::Objects::IDynamicPropertyValue* CAUPluginPropertyLoader::Load(const char* path)
{
    try
    {
        CAUPluginIterator components(path);
        components.First();
        if (!components.IsEnd())
        {
            std::unique_ptr<PluginHost::IAudioPluginPropertyValueFactory> chosen;
            // The iterator's factory ends with the local iterator, so a clone is held, as a
            // chooser also has to return.
            if (components.GetCount() == 1)
                chosen.reset(components.Get().Clone());
            else if (m_Chooser)
                chosen.reset(m_Chooser(components, kFormatName));
            else
                chosen.reset(PluginHost::SelectShellPlugin(nullptr, components, kFormatName, m_pLog));
            // A cancelled choice is no failure.
            if (chosen == nullptr)
                return nullptr;
            // A null value falls through to the load error below.
            if (PluginHost::CAudioPluginPropertyValue* value = chosen->CreatePropertyValue())
                return value;
        }
    }
    catch (const std::bad_alloc&)
    {
    }
    char* fileName = System::GetFileNameWithoutExtension(path != nullptr ? path : "");
    const Core::CCharString name = fileName != nullptr ? Core::CCharString(fileName, true) : Core::CCharString();
    PluginHost::ShowLoadError(nullptr, name.GetString(), kFormatName, m_pLog);
    return nullptr;
}

} // namespace Corvel::Audio::AUHost
