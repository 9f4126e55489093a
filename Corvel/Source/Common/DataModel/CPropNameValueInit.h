#pragma once

#include "Core/TIArgCommand.h"
#include "DataModel/IDynamicPropertyValue.h"
#include "Serialization/TSerializableNamedTypedPointer.h"

namespace Corvel::DataModel::Objects {
class ICustomPropertyInitFactory;
}

namespace Corvel::DataModel {

// Prepares each custom property element before it is read: the element gets an
// initialiser from the provider, which then sees every value object made while
// the element is read.
class CPropNameValueInit
    : public Core::TIArgCommand<Serialization::TSerializableNamedTypedPointer<Objects::IDynamicPropertyValue>&>
{
public:
    using Element = Serialization::TSerializableNamedTypedPointer<Objects::IDynamicPropertyValue>;

    // The provider is not owned and may be null (then nothing is done).
    explicit CPropNameValueInit(Objects::ICustomPropertyInitFactory* provider);

    void Execute(Element& element) override;

private:
    Objects::ICustomPropertyInitFactory* m_pProvider;
};

} // namespace Corvel::DataModel
