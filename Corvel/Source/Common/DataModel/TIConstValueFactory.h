#pragma once

#include "DataModel/IValueChangedEventProvider.h"

namespace Corvel::Core {

// What a value factory hands out for a value of type T: the caller's own copy. A text
// (const char*) comes as a new[] array (null stays null); an object (const X&) as a
// new X from the object's Clone; a scalar as itself.
template <class T>
struct TValueCopy
{
    using Type = T;
};

template <>
struct TValueCopy<const char*>
{
    using Type = char*;
};

template <class X>
struct TValueCopy<const X&>
{
    using Type = X*;
};

// An observable value whose reads are copies that the reader owns, so no reader ever
// keeps a reference into an object that another thread may replace.
template <class T>
class TIConstValueFactory : public virtual IValueChangedEventProvider
{
public:
    using Copy = typename TValueCopy<T>::Type;

    virtual Copy CreateValue() const = 0;
};

} // namespace Corvel::Core
