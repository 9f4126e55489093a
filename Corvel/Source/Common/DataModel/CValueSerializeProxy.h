#pragma once

#include "Core/TCommand.h"
#include "DataModel/IValueSerialize.h"
#include "System/IThreadInvoker.h"

namespace Corvel::DataModel::Objects {

// Writes another thread's object into a holder: the source's Serialize runs on the
// source thread while the caller waits. One caller at a time.
class CValueSerializeProxy : public virtual Serialization::IValueSerialize
{
public:
    CValueSerializeProxy(const Serialization::IValueSerialize& source, System::IThreadInvoker& sourceInvoker);
    CValueSerializeProxy(const CValueSerializeProxy&) = delete;
    CValueSerializeProxy& operator=(const CValueSerializeProxy&) = delete;

    bool Serialize(Serialization::IWriteDataHolder& holder) const override;

private:
    void Work();

    const Serialization::IValueSerialize* m_pSource;
    System::IThreadInvoker* m_pSourceInvoker;
    // Handed to the source thread while the caller waits in Invoke.
    mutable Serialization::IWriteDataHolder* m_pHolder = nullptr;
    mutable bool m_Result = false;
};

} // namespace Corvel::DataModel::Objects
