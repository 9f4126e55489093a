#include "DataModel/CCaptureCustomProperty.h"

namespace Corvel::DataModel::Objects {

CCaptureCustomProperty::CCaptureCustomProperty(ICustomPropertyValueHandlerFactory* handlerFactory)
    : m_pHandlerFactory(handlerFactory)
{
}

CCaptureCustomProperty::~CCaptureCustomProperty()
{
    // Before the stored value goes: the handler may still be following it.
    delete m_pHandler;
}

void CCaptureCustomProperty::ApplyValue(const IDynamicPropertyValue& value)
{
    if (m_pHandler == nullptr && m_pHandlerFactory != nullptr)
    {
        m_pHandler = m_pHandlerFactory->CreateValueHandler(*this);
        if (m_pHandler != nullptr)
            m_pHandler->SetPropertyInfo(static_cast<const IConstCustomPropertyInfo&>(m_Info));
    }
    if (m_pHandler == nullptr)
    {
        m_Value.SetValue(value);
        return;
    }

    IDynamicPropertyValue* clone = value.Clone();
    if (clone == nullptr)
        return;
    m_pHandler->OnNewValue(clone);
    const IDynamicPropertyValue* stored = m_Value.HasValue() ? &m_Value.GetValue() : nullptr;
    const bool changed = stored != clone && !DynamicPropertyValueEquals()(stored, *clone);
    if (changed)
    {
        m_Value.AdoptValue(clone, 1);
        return;
    }
    // The clone the handler was given is kept even when equal, so that what it follows
    // is what the property holds; an equal value is no change to report.
    m_Value.AdoptValueSilently(clone, 1);
}

} // namespace Corvel::DataModel::Objects
