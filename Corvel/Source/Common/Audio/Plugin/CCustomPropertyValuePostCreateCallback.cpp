#include "Audio/Plugin/CCustomPropertyValuePostCreateCallback.h"

#include "Audio/Plugin/CustomPropertyValueConnection.h"
#include "DataModel/CCustomPropertyDelayLoadHandler.h"

namespace Corvel::Audio::Plugin {

using DataModel::Objects::IDynamicPropertyValue;

CCustomPropertyValuePostCreateCallback::CCustomPropertyValuePostCreateCallback(const AppEngine::ISkinModel* model,
                                                                               const DSP::CAudioInitInfo& settings,
                                                                               DelayLoadHandlers handlers)
    : m_pModel(model), m_Settings(settings), m_Handlers(handlers)
{
}

void CCustomPropertyValuePostCreateCallback::Execute(IDynamicPropertyValue* value)
{
    if (value != nullptr)
        ExposeObjectsToModel(*value, m_pInfo, m_pModel, &m_Settings);
}

void CCustomPropertyValuePostCreateCallback::Connect(const DataModel::Objects::IConstCustomPropertyInfo* info)
{
    m_pInfo = info;
}

void CCustomPropertyValuePostCreateCallback::OnValueRead(std::int32_t index, IDynamicPropertyValue* value)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_Handlers.size() || m_Handlers[index] == nullptr)
        return;
    DataModel::Objects::CCustomPropertyDelayLoadHandler& handler = *m_Handlers[index];
    if (value != nullptr)
        handler.ConnectTo(*value);
    else
        handler.ReleaseConnection();
}

} // namespace Corvel::Audio::Plugin
