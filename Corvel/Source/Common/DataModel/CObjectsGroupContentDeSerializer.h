#pragma once

#include "Serialization/IDeSerialize.h"

namespace Corvel::DataModel {

class IObjectsGroup;
class IDataModelPersistencyPolicy;

// Reads every member of a group from the stream it is given (members with a
// positive "persistence_priority" first). A member that fails to read does not
// fail the group.
class CObjectsGroupContentDeSerializer : public virtual Serialization::IDeSerialize
{
public:
    // Neither is owned; a null policy lets everything through.
    CObjectsGroupContentDeSerializer(IObjectsGroup* group, const IDataModelPersistencyPolicy* policy);

    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    // Whether DeSerialize ran, so that an owner can tell the nested entry was there.
    bool HasRun() const { return m_bHasRun; }

private:
    bool m_bHasRun = false;
    IObjectsGroup* m_pGroup;
    const IDataModelPersistencyPolicy* m_pPolicy;
};

} // namespace Corvel::DataModel
