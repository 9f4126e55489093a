#pragma once

#include "Containers/IDestroy.h"

namespace Corvel::Core {

// A type-erased holder: generic owners keep holders of any interface in one list and
// only ever destroy them.
class IVoid : public virtual IDestroy
{
};

} // namespace Corvel::Core
