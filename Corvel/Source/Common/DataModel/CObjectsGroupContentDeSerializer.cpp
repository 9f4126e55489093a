#include "DataModel/CObjectsGroupContentDeSerializer.h"

#include "DataModel/IDynamicObjectsDictionary.h"
#include "DataModel/IObjectsGroup.h"
#include "DataModel/ObjectMetadataHelpers.h"

namespace Corvel::DataModel {

CObjectsGroupContentDeSerializer::CObjectsGroupContentDeSerializer(IObjectsGroup* group,
                                                                   const IDataModelPersistencyPolicy* policy)
    : m_pGroup(group)
    , m_pPolicy(policy)
{
}

bool CObjectsGroupContentDeSerializer::DeSerialize(const Serialization::IReadDataStream& stream)
{
    m_bHasRun = true;
    if (m_pGroup != nullptr)
        LoadObjects(stream, m_pGroup->GetObjects(), m_pPolicy);
    return true;
}

} // namespace Corvel::DataModel
