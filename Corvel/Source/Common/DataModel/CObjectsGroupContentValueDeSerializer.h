#pragma once

#include "DataModel/CObjectsGroupContentValueSerializer.h"
#include "DataModel/IValueSerializable.h"

namespace Corvel::DataModel {

class IObjectsGroup;

// The value reader and writer of a writable objects group. A missing entry still
// runs the group's reader, on an empty stream, so that a complete document resets
// the members (and fails) while a partial one keeps them (and succeeds).
class CObjectsGroupContentValueDeSerializer : public CObjectsGroupContentValueSerializer,
                                              public virtual Serialization::IValueSerializable
{
public:
    CObjectsGroupContentValueDeSerializer(IObjectsGroup* group, const IDataModelPersistencyPolicy* policy);

    bool DeSerialize(const Serialization::IReadDataHolder& holder) override;

private:
    IObjectsGroup* m_pGroup;
};

} // namespace Corvel::DataModel
