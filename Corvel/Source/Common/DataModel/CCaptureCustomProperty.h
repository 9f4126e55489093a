#pragma once

#include "Core/CEventProvider.h"
#include "DataModel/CCustomPropertyInfo.h"
#include "DataModel/ICaptureCustomProperty.h"
#include "DataModel/ICustomPropertyValueHandlerFactory.h"
#include "DataModel/TCaptureObject.h"

namespace Corvel::DataModel::Objects {

// A custom property: a value of an open type with a CCustomPropertyInfo descriptor,
// stored as an owned clone. An optional handler, made by the factory on the first
// value applied, sees each new clone before it is stored. Single-threaded.
class CCaptureCustomProperty
    : public virtual TCaptureObject<IConstCustomPropertyInfo, CCustomPropertyInfo, Core::CEventProvider>
{
public:
    // The factory is not owned and may be null; it must outlive the first SetValue.
    explicit CCaptureCustomProperty(ICustomPropertyValueHandlerFactory* handlerFactory = nullptr);
    ~CCaptureCustomProperty() override;

    void ApplyValue(const IDynamicPropertyValue& value) override;

private:
    ICustomPropertyValueHandlerFactory* m_pHandlerFactory;
    ICustomPropertyValueHandler* m_pHandler = nullptr;
};

} // namespace Corvel::DataModel::Objects
