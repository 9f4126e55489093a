/*
 * Ties a property's delay-load registration to the value it currently holds. New values reach
 * OnNewValue, which passes them to the wrapped handler, and the factory makes one such adapter for
 * each request, handing on its invoker.
 */
#include "DataModel/CCustomPropertyDelayLoadValueHandler.h"

#include <new>

namespace Corvel::DataModel::Objects {

CCustomPropertyDelayLoadValueHandler::CCustomPropertyDelayLoadValueHandler(ICaptureCustomProperty& property,
                                                                           System::IThreadInvoker* invoker)
    : m_Handler(&property, invoker)
{
}

void CCustomPropertyDelayLoadValueHandler::SetPropertyInfo(const IConstCustomPropertyInfo&)
{
    // The delay-load handler needs nothing of the descriptor.
}

// A null value also ends the registration, so content still on its way for the earlier value is
// not applied afterwards.
void CCustomPropertyDelayLoadValueHandler::OnNewValue(IDynamicPropertyValue* value)
{
    if (value != nullptr)
        m_Handler.ConnectTo(*value);
    else
        m_Handler.ReleaseConnection();
}

CCustomPropertyDelayLoadValueHandlerFactory::CCustomPropertyDelayLoadValueHandlerFactory(
    System::IThreadInvoker* invoker)
    : m_pInvoker(invoker)
{
}

ICustomPropertyValueHandler* CCustomPropertyDelayLoadValueHandlerFactory::CreateValueHandler(
    ICaptureCustomProperty& property)
{
    // Gives null when memory runs out.
    return new (std::nothrow) CCustomPropertyDelayLoadValueHandler(property, m_pInvoker);
}

} // namespace Corvel::DataModel::Objects
