#pragma once

#include "Core/TCommand.h"
#include "DataModel/IValueDeSerialize.h"
#include "System/IThreadInvoker.h"

namespace Corvel::DataModel::Objects {

// Reads another thread's object from a holder: the source's DeSerialize runs on the
// source thread while the caller waits. One caller at a time.
class CValueDeSerializeProxy : public virtual Serialization::IValueDeSerialize
{
public:
    CValueDeSerializeProxy(Serialization::IValueDeSerialize& source, System::IThreadInvoker& sourceInvoker);
    CValueDeSerializeProxy(const CValueDeSerializeProxy&) = delete;
    CValueDeSerializeProxy& operator=(const CValueDeSerializeProxy&) = delete;

    bool DeSerialize(const Serialization::IReadDataHolder& holder) override;

private:
    void Work();

    Serialization::IValueDeSerialize* m_pSource;
    System::IThreadInvoker* m_pSourceInvoker;
    // Handed to the source thread while the caller waits in Invoke.
    const Serialization::IReadDataHolder* m_pHolder = nullptr;
    bool m_Result = false;
};

} // namespace Corvel::DataModel::Objects
