#pragma once

#include "DataModel/TIConstValueFactory.h"

namespace Corvel::Core {

template <class T>
class TIValueFactory : public virtual TIConstValueFactory<T>
{
public:
    virtual void SetValue(T value) = 0;
};

} // namespace Corvel::Core
