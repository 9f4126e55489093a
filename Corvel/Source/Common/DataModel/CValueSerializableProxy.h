/*
 * Joins the reading and the writing proxy into one object, handing both the same source and
 * invoker. The bases keep separate holders and results, so a read does not overwrite the outcome
 * of a write.
 */
#pragma once

#include "DataModel/CValueDeSerializeProxy.h"
#include "DataModel/CValueSerializeProxy.h"
#include "DataModel/IValueSerializable.h"

namespace Corvel::DataModel::Objects {

// Both directions of value serialization of one object of another thread.
class CValueSerializableProxy : public CValueDeSerializeProxy,
                                public CValueSerializeProxy,
                                public virtual Serialization::IValueSerializable
{
public:
    CValueSerializableProxy(Serialization::IValueSerializable& source, System::IThreadInvoker& sourceInvoker)
        : CValueDeSerializeProxy(source, sourceInvoker)
        , CValueSerializeProxy(source, sourceInvoker)
    {
    }
};

} // namespace Corvel::DataModel::Objects
