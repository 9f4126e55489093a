/*
 * Keeps a module path and plug-in id and makes a newly loaded slot value from them on each
 * request, owned by the caller. A failed load or exhausted memory gives null, so a slot without
 * its plug-in is not handed out.
 */
#include "Audio/VSTHost/CVSTPluginPropertyValueFactory.h"

#include "Audio/VSTHost/CVSTPluginPropertyValue.h"

#include <memory>
#include <new>

namespace Corvel::Audio::VSTHost {

CVSTPluginPropertyValueFactory::CVSTPluginPropertyValueFactory(const char* name, const char* modulePath,
                                                               std::int32_t pluginID)
    : m_Name(name != nullptr ? name : "")
    , m_ModulePath(modulePath != nullptr ? modulePath : "")
    , m_PluginID(pluginID)
{
}

PluginHost::CAudioPluginPropertyValue* CVSTPluginPropertyValueFactory::CreatePropertyValue()
{
    return Create();
}

CVSTPluginPropertyValue* CVSTPluginPropertyValueFactory::Create()
{
    // Zero passes; a negative id is refused before the module is touched.
    if (m_PluginID < 0)
        return nullptr;
    try
    {
        // LoadVSTPlugin leaves a slot marked missing when it fails; the unique_ptr then deletes
        // it.
        auto value = std::make_unique<CVSTPluginPropertyValue>();
        // The user chose this module: it loads wherever it lies.
        if (!value->LoadVSTPlugin(m_ModulePath.GetString(), m_PluginID))
            return nullptr;
        return value.release();
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

PluginHost::IAudioPluginPropertyValueFactory* CVSTPluginPropertyValueFactory::Clone() const
{
    try
    {
        return new CVSTPluginPropertyValueFactory(*this);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

} // namespace Corvel::Audio::VSTHost
