/*
 * Runs Serialize on the source's thread; holder and result travel through members, because the
 * command carries just an object and a method.
 */
#include "DataModel/CValueSerializeProxy.h"

namespace Corvel::DataModel::Objects {

CValueSerializeProxy::CValueSerializeProxy(const Serialization::IValueSerialize& source,
                                           System::IThreadInvoker& sourceInvoker)
    : m_pSource(&source)
    , m_pSourceInvoker(&sourceInvoker)
{
}

bool CValueSerializeProxy::Serialize(Serialization::IWriteDataHolder& holder) const
{
    // The command needs a non-const object; Work assigns only the mutable result, so the cast
    // changes no const member.
    auto* self = const_cast<CValueSerializeProxy*>(this);
    Core::TCommand<CValueSerializeProxy> work(self, &CValueSerializeProxy::Work);
    // A call the source thread never runs fails rather than report the last result.
    m_Result = false;
    m_pHolder = &holder;
    m_pSourceInvoker->Invoke(&work, 0);
    m_pHolder = nullptr;
    return m_Result;
}

void CValueSerializeProxy::Work()
{
    if (m_pHolder != nullptr)
        m_Result = m_pSource->Serialize(*m_pHolder);
}

} // namespace Corvel::DataModel::Objects
