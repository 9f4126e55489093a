#include "DataModel/CObjectsGroupContentValueSerializer.h"

#include "DataModel/CObjectsGroupContentSerializer.h"
#include "Serialization/IWriteDataHolder.h"

namespace Corvel::DataModel {

CObjectsGroupContentValueSerializer::CObjectsGroupContentValueSerializer(const IConstObjectsGroup* group,
                                                                         const IDataModelPersistencyPolicy* policy)
    : m_pConstGroup(group)
    , m_pPolicy(policy)
{
}

bool CObjectsGroupContentValueSerializer::Serialize(Serialization::IWriteDataHolder& holder) const
{
    return holder.WriteObject(CObjectsGroupContentSerializer(m_pConstGroup, m_pPolicy));
}

} // namespace Corvel::DataModel
