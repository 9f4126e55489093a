#include "DataModel/CObjectsGroupContentValueDeSerializer.h"

#include "DataModel/CObjectsGroupContentDeSerializer.h"
#include "DataModel/IObjectsGroup.h"
#include "Serialization/CEmptyDataObject.h"
#include "Serialization/IReadDataHolder.h"

namespace Corvel::DataModel {

CObjectsGroupContentValueDeSerializer::CObjectsGroupContentValueDeSerializer(IObjectsGroup* group,
                                                                             const IDataModelPersistencyPolicy* policy)
    : CObjectsGroupContentValueSerializer(group, policy)
    , m_pGroup(group)
{
}

bool CObjectsGroupContentValueDeSerializer::DeSerialize(const Serialization::IReadDataHolder& holder)
{
    CObjectsGroupContentDeSerializer content(m_pGroup, m_pPolicy);
    const bool result = holder.ReadObject(content);
    if (!content.HasRun()) {
        const Serialization::CEmptyDataObject empty(holder.IsPartial(), holder.GetContext());
        content.DeSerialize(empty);
    }
    // A partial stream that lacks the group keeps the members, which counts as success.
    return result || holder.IsPartial();
}

} // namespace Corvel::DataModel
