/*
 * Turns a stored name, module path and class identifier into slot values. Both creating and
 * cloning report a lack of memory as null instead of an exception, and creating also gives null
 * when no plug-in could be loaded.
 */
#include "Audio/VST3Host/CVST3PluginPropertyValueFactory.h"

#include "Audio/VST3Host/CVST3PluginPropertyValue.h"

#include <new>

namespace Corvel::Audio::VST3Host {

CVST3PluginPropertyValueFactory::CVST3PluginPropertyValueFactory(const char* name, const char* modulePath,
                                                                 const VST3::Iid& classID)
    : m_Name(name != nullptr ? name : "")
    , m_ModulePath(modulePath != nullptr ? modulePath : "")
    , m_ClassID(classID)
{
}

PluginHost::CAudioPluginPropertyValue* CVST3PluginPropertyValueFactory::CreatePropertyValue()
{
    return Create();
}

CVST3PluginPropertyValue* CVST3PluginPropertyValueFactory::Create()
{
    try
    {
        // Held by unique_ptr until the load succeeds, so that a slot left without a plug-in is
        // destroyed and not handed out; release then passes ownership to the caller.
        auto value = std::make_unique<CVST3PluginPropertyValue>();
        // The user chose this module: it loads wherever it lies.
        if (!value->LoadVST3Plugin(m_ModulePath.GetString(), m_ClassID))
            return nullptr;
        return value.release();
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

PluginHost::IAudioPluginPropertyValueFactory* CVST3PluginPropertyValueFactory::Clone() const
{
    try
    {
        return new CVST3PluginPropertyValueFactory(*this);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

} // namespace Corvel::Audio::VST3Host
