#pragma once

#include "Containers/IConstValueIterator.h"
#include "Containers/TStdContainerCursor.h"

namespace Corvel::Containers {

// Yields the key of each entry of a standard map-like container.
struct TStdPairFirstConverter
{
    template <class Entry>
    auto operator()(const Entry& entry) const
    {
        return entry.first;
    }
};

// Yields the mapped value of each entry.
struct TStdPairSecondConverter
{
    template <class Entry>
    auto operator()(const Entry& entry) const
    {
        return entry.second;
    }
};

// Iterator over a standard container that it refers to but does not own; Converter
// turns an element into the value handed out. It starts at the end. Inserting into or
// erasing from the container invalidates it, and it must not outlive the container.
template <class T, class Container, class Converter = TStdPairFirstConverter>
class TStdConstValueIterator : public TStdContainerCursor<IConstValueIterator<T>, Container, Converter>
{
public:
    using TStdContainerCursor<IConstValueIterator<T>, Container, Converter>::TStdContainerCursor;

    T GetCurrent() const override { return this->ConvertCurrent(); }
};

} // namespace Corvel::Containers
