#pragma once

#include "DataModel/IConstIterator.h"

namespace Corvel::Containers {

// The forward iterator that also hands out its objects for writing.
template <class T>
class IIterator : public virtual IConstIterator<T>
{
public:
    using IConstIterator<T>::Get;
    virtual T& Get() = 0;
};

} // namespace Corvel::Containers
