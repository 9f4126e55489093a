/*
 * Adds delayed content to the typed value reader by offering the loaded value to the delay-load
 * handler.
 */
#include "DataModel/CCustomPropertyDeSerializer.h"

#include "DataModel/ICustomPropertyInit.h"

namespace Corvel::DataModel::Objects {

CCustomPropertyDeSerializer::CCustomPropertyDeSerializer(ICaptureCustomProperty* property, ICustomPropertyInit* init,
                                                         System::IThreadInvoker* invoker)
    : ModelTypedValueDeSerializer<ICaptureCustomProperty>(property, init, init)
    , m_DelayLoadHandler(property, invoker)
{
}

void CCustomPropertyDeSerializer::OnValueLoaded(IDynamicPropertyValue& value)
{
    // ConnectTo releases the previous registration first, so late content for a value loaded
    // earlier is dropped.
    m_DelayLoadHandler.ConnectTo(value);
}

} // namespace Corvel::DataModel::Objects
