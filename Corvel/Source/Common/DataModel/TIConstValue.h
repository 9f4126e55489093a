#pragma once

#include "DataModel/IValueChangedEventProvider.h"

namespace Corvel::Core {

// An observable value that its holder may only read. T is a scalar, a text
// (const char*) or a reference to an object the value holder keeps.
template <class T>
class TIConstValue : public virtual IValueChangedEventProvider
{
public:
    virtual T GetValue() const = 0;
};

} // namespace Corvel::Core
