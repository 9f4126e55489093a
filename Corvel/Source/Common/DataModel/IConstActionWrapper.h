#pragma once

#include "DataModel/IAction.h"
#include "DataModel/IDisconnect.h"

namespace Corvel::DataModel::Objects {

// An action around a command that can be let go: disconnected, it does nothing.
class IConstActionWrapper : public virtual IAction, public virtual Core::IDisconnect
{
};

} // namespace Corvel::DataModel::Objects
