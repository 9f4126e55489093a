#pragma once

#include "Serialization/ISerialize.h"

namespace Corvel::DataModel {

class IConstObjectsGroup;
class IDataModelPersistencyPolicy;

// Writes every member of a group (its metadata entry, then its value entry, under
// the member's name) directly into the stream it is given.
class CObjectsGroupContentSerializer : public virtual Serialization::ISerialize
{
public:
    // Neither is owned; a null policy lets everything through.
    CObjectsGroupContentSerializer(const IConstObjectsGroup* group, const IDataModelPersistencyPolicy* policy);

    bool Serialize(Serialization::IWriteDataStream& stream) const override;

private:
    const IConstObjectsGroup* m_pGroup;
    const IDataModelPersistencyPolicy* m_pPolicy;
};

} // namespace Corvel::DataModel
