#pragma once

#include "Core/IConstEnable.h"

namespace Corvel::Core {

class IEnable : public virtual IConstEnable
{
public:
    virtual void SetEnabled(bool enabled) = 0;
};

} // namespace Corvel::Core
