#include "DataModel/CPropNameValueInit.h"

#include "DataModel/ICustomPropertyInit.h"
#include "DataModel/ICustomPropertyInitFactory.h"

namespace Corvel::DataModel {

CPropNameValueInit::CPropNameValueInit(Objects::ICustomPropertyInitFactory* provider)
    : m_pProvider(provider)
{
}

void CPropNameValueInit::Execute(Element& element)
{
    if (m_pProvider == nullptr)
        return;
    // A provider that makes none leaves the element without initialiser.
    Objects::ICustomPropertyInit* initializer = m_pProvider->Create();
    element.SetInitializer(initializer);
}

} // namespace Corvel::DataModel
