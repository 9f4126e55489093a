#pragma once

#include "Containers/TStdContainerCursor.h"
#include "DataModel/IConstIterator.h"

namespace Corvel::Containers {

// Iterator over a standard container that it refers to but does not own; Converter
// turns an element into the object handed out (a const reference). It starts at the
// end. Inserting into or erasing from the container invalidates it, and it must not
// outlive the container.
template <class T, class Container, class Converter>
class TStdConstIterator : public TStdContainerCursor<IConstIterator<T>, Container, Converter>
{
public:
    using TStdContainerCursor<IConstIterator<T>, Container, Converter>::TStdContainerCursor;

    const T& Get() const override { return this->ConvertCurrent(); }
};

} // namespace Corvel::Containers
