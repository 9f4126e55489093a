#pragma once

#include "Core/IEnable.h"
#include "DataModel/IConstAction.h"

namespace Corvel::DataModel::Objects {

class IAction : public virtual IConstAction, public virtual Core::IEnable
{
};

} // namespace Corvel::DataModel::Objects
