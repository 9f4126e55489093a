#include "DataModel/CValueDeSerializeProxy.h"

namespace Corvel::DataModel::Objects {

CValueDeSerializeProxy::CValueDeSerializeProxy(Serialization::IValueDeSerialize& source,
                                               System::IThreadInvoker& sourceInvoker)
    : m_pSource(&source)
    , m_pSourceInvoker(&sourceInvoker)
{
}

bool CValueDeSerializeProxy::DeSerialize(const Serialization::IReadDataHolder& holder)
{
    Core::TCommand<CValueDeSerializeProxy> work(this, &CValueDeSerializeProxy::Work);
    // A call the source thread never runs fails rather than report the last result.
    m_Result = false;
    m_pHolder = &holder;
    m_pSourceInvoker->Invoke(&work, 0);
    m_pHolder = nullptr;
    return m_Result;
}

void CValueDeSerializeProxy::Work()
{
    if (m_pHolder != nullptr)
        m_Result = m_pSource->DeSerialize(*m_pHolder);
}

} // namespace Corvel::DataModel::Objects
