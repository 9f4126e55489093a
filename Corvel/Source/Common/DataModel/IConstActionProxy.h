#pragma once

#include "DataModel/IConstAction.h"
#include "DataModel/IProxyValueUpdate.h"

namespace Corvel::DataModel::Objects {

// An action that mirrors another one through IProxyValueUpdate.
class IConstActionProxy : public virtual IConstAction, public virtual IProxyValueUpdate
{
};

} // namespace Corvel::DataModel::Objects
