#pragma once

#include "DataModel/IValueSerialize.h"

namespace Corvel::DataModel {

class IConstObjectsGroup;
class IDataModelPersistencyPolicy;

// The value writer of an objects group: the group's content as one nested entry.
class CObjectsGroupContentValueSerializer : public virtual Serialization::IValueSerialize
{
public:
    // Neither is owned; a null policy lets everything through.
    CObjectsGroupContentValueSerializer(const IConstObjectsGroup* group, const IDataModelPersistencyPolicy* policy);

    bool Serialize(Serialization::IWriteDataHolder& holder) const override;

protected:
    const IConstObjectsGroup* m_pConstGroup;
    const IDataModelPersistencyPolicy* m_pPolicy;
};

} // namespace Corvel::DataModel
