/*
 * Builds slot values for one stored component ID and name: each creation makes a fresh value, has
 * it load that component, and hands it over only when the load succeeds. Running out of memory
 * becomes a null result, both here and in cloning.
 */
#include "Audio/AUHost/CAUPluginPropertyValueFactory.h"

#include "Audio/AUHost/CAUPluginPropertyValue.h"

#include <memory>
#include <new>

namespace Corvel::Audio::AUHost {

CAUPluginPropertyValueFactory::CAUPluginPropertyValueFactory(const CAUComponentID& id, const char* name)
    : m_ID(id)
    , m_Name(name != nullptr ? name : "")
{
}

void CAUPluginPropertyValueFactory::Set(const CAUComponentID& id, const char* name)
{
    m_ID = id;
    m_Name = name != nullptr ? name : "";
}

PluginHost::CAudioPluginPropertyValue* CAUPluginPropertyValueFactory::CreatePropertyValue()
{
    return Create();
}

CAUPluginPropertyValue* CAUPluginPropertyValueFactory::Create() const
{
    try
    {
        auto value = std::make_unique<CAUPluginPropertyValue>();
        if (!value->LoadAUPlugin(m_ID, m_Name.GetString()))
            return nullptr;
        // Up to this point the unique_ptr deletes the value on a failed load or a throw.
        return value.release();
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

PluginHost::IAudioPluginPropertyValueFactory* CAUPluginPropertyValueFactory::Clone() const
{
    try
    {
        return new CAUPluginPropertyValueFactory(*this);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

} // namespace Corvel::Audio::AUHost
