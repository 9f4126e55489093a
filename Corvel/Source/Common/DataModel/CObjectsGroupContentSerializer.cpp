#include "DataModel/CObjectsGroupContentSerializer.h"

#include "DataModel/IConstDynamicObjectsDictionary.h"
#include "DataModel/IConstObjectsGroup.h"
#include "DataModel/ObjectMetadataHelpers.h"

namespace Corvel::DataModel {

CObjectsGroupContentSerializer::CObjectsGroupContentSerializer(const IConstObjectsGroup* group,
                                                               const IDataModelPersistencyPolicy* policy)
    : m_pGroup(group)
    , m_pPolicy(policy)
{
}

bool CObjectsGroupContentSerializer::Serialize(Serialization::IWriteDataStream& stream) const
{
    if (m_pGroup == nullptr)
        return false;
    return SaveObjects(stream, m_pGroup->GetObjects(), m_pPolicy);
}

} // namespace Corvel::DataModel
