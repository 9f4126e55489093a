#pragma once

#include "Runtime/CObjectsFactory.h"
#include "Runtime/TObjectFactory.h"

namespace Corvel::Runtime {

// Load-time registration of TObjectFactory<T, I>: a unit that makes T creatable
// writes `template struct TStaticFactory<T, I>;` and `registered` keeps the result.
template <class T, class I>
struct TStaticFactory
{
    static const bool registered;
};

template <class T, class I>
const bool TStaticFactory<T, I>::registered =
    RegisterObjectFactory(TTypeInfo<T>::GetID(), TTypeInfo<I>::GetID(), &TObjectFactory<T, I>::GetInstance());

// The plain types register from the identifier unit, in this order.
template <>
const bool TStaticFactory<float, float>::registered;
template <>
const bool TStaticFactory<double, double>::registered;
template <>
const bool TStaticFactory<char, char>::registered;

} // namespace Corvel::Runtime
