#pragma once

#include "DataModel/TIConstValue.h"

namespace Corvel::Core {

template <class T>
class TIValue : public virtual TIConstValue<T>
{
public:
    virtual void SetValue(T value) = 0;
};

} // namespace Corvel::Core
