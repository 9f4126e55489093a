#pragma once

#include "AppEngine/CModelState.h"
#include "Core/TIArgCommand.h"

namespace Corvel::DataModel::Objects
{
class ICustomPropertyInitFactory;
}

namespace Corvel::AppEngine
{

// Prepares each nested state element before it is read: a nested state then initialises
// its custom property values with the same provider as the state that holds it.
class CModelStateNameValueInit
    : public Core::TIArgCommand<Serialization::TSerializableNamedValue<CModelState>&>
{
public:
    // The provider is not owned and may be null (then nothing is done).
    explicit CModelStateNameValueInit(DataModel::Objects::ICustomPropertyInitFactory* provider)
        : m_pProvider(provider)
    {
    }

    void Execute(Serialization::TSerializableNamedValue<CModelState>& element) override
    {
        if (m_pProvider != nullptr)
            element.GetValue().SetPropertyInitProvider(m_pProvider);
    }

private:
    DataModel::Objects::ICustomPropertyInitFactory* m_pProvider;
};

} // namespace Corvel::AppEngine
