#pragma once

#include "DataModel/CStringInfo.h"
#include "DataModel/TCaptureObject.h"
#include "System/CMTEventProvider.h"

namespace Corvel::DataModel::Objects {

// The thread-safe twin of CCaptureString. The stored text belongs to the object and
// is freed by the next change: a reader on another thread keeps it only while it
// holds the object's lock.
class CMTCaptureString : public virtual TCaptureObject<IConstStringInfo, CStringInfo, System::CMTEventProvider>
{
public:
    // The lock is shared with the creator's other objects and not owned; building and
    // destroying the string take no lock, as nobody else may reach it then.
    explicit CMTCaptureString(Core::ILock* lock = nullptr);
};

} // namespace Corvel::DataModel::Objects
