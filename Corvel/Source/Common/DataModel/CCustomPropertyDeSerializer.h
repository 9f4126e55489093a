#pragma once

#include "DataModel/CCustomPropertyDelayLoadHandler.h"
#include "DataModel/ICaptureCustomProperty.h"
#include "DataModel/ModelTypedValueDeSerializer.h"

namespace Corvel::System {
class IThreadInvoker;
}

namespace Corvel::DataModel::Objects {

class ICustomPropertyInit;

// Reads a custom property's value and, when the value read waits for content that
// arrives later, has it applied to the property once complete (on the invoker's
// thread). Destroying it releases a delayed load still pending.
class CCustomPropertyDeSerializer : public ModelTypedValueDeSerializer<ICaptureCustomProperty>
{
public:
    // The initialiser (may be null) is owned; the property and the invoker are not.
    CCustomPropertyDeSerializer(ICaptureCustomProperty* property, ICustomPropertyInit* init,
                                System::IThreadInvoker* invoker);

    void OnValueLoaded(IDynamicPropertyValue& value) override;

private:
    CCustomPropertyDelayLoadHandler m_DelayLoadHandler;
};

} // namespace Corvel::DataModel::Objects
