/*
 * Hands each custom property value to ExposeObjectsToModel together with the property info last
 * connected, the model and the settings. Connect comes before Execute: until then the info passed
 * is null, and one Connect serves any number of values.
 */
#include "Audio/Plugin/CAudioPluginCustomPropertyInit.h"

#include "Audio/Plugin/CustomPropertyValueConnection.h"
#include "DataModel/IDynamicPropertyValue.h"

namespace Corvel::Audio::Plugin {

CAudioPluginCustomPropertyInit::CAudioPluginCustomPropertyInit(const AppEngine::ISkinModel* model,
                                                               const DSP::CAudioInitInfo* settings)
    : m_pModel(model), m_pSettings(settings)
{
}

void CAudioPluginCustomPropertyInit::Connect(const DataModel::Objects::IConstCustomPropertyInfo* info)
{
    m_pInfo = info;
}

void CAudioPluginCustomPropertyInit::Execute(DataModel::Objects::IDynamicPropertyValue* value)
{
    if (value != nullptr)
        ExposeObjectsToModel(*value, m_pInfo, m_pModel, m_pSettings);
}

} // namespace Corvel::Audio::Plugin
