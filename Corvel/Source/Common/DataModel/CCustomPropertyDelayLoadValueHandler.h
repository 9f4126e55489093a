#pragma once

#include "DataModel/CCustomPropertyDelayLoadHandler.h"
#include "DataModel/ICustomPropertyValueHandlerFactory.h"

namespace Corvel::System {
class IThreadInvoker;
}

namespace Corvel::DataModel::Objects {

// Lets a delay-load handler serve as a custom property's value handler: each new value
// the property takes replaces the registration, so a value whose content is still on
// its way is set into the property once it completes.
class CCustomPropertyDelayLoadValueHandler : public ICustomPropertyValueHandler
{
public:
    // Neither is owned; see CCustomPropertyDelayLoadHandler for the invoker.
    CCustomPropertyDelayLoadValueHandler(ICaptureCustomProperty& property, System::IThreadInvoker* invoker);

    void SetPropertyInfo(const IConstCustomPropertyInfo& info) override;
    void OnNewValue(IDynamicPropertyValue* value) override;

    // Its loaded event tells when a completed value was applied.
    CCustomPropertyDelayLoadHandler& GetDelayLoadHandler() { return m_Handler; }

private:
    CCustomPropertyDelayLoadHandler m_Handler;
};

// Makes a CCustomPropertyDelayLoadValueHandler for each property it serves.
class CCustomPropertyDelayLoadValueHandlerFactory : public ICustomPropertyValueHandlerFactory
{
public:
    // Not owned, may be null.
    explicit CCustomPropertyDelayLoadValueHandlerFactory(System::IThreadInvoker* invoker = nullptr);

    ICustomPropertyValueHandler* CreateValueHandler(ICaptureCustomProperty& property) override;

private:
    System::IThreadInvoker* m_pInvoker;
};

} // namespace Corvel::DataModel::Objects
