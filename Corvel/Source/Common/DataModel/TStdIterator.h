#pragma once

#include "Containers/TStdContainerCursor.h"
#include "DataModel/IIterator.h"

namespace Corvel::Containers {

// The writable twin of TStdConstIterator: Converter turns an element into a reference
// to the object handed out.
template <class T, class Container, class Converter>
class TStdIterator : public TStdContainerCursor<IIterator<T>, Container, Converter>
{
public:
    using TStdContainerCursor<IIterator<T>, Container, Converter>::TStdContainerCursor;

    const T& Get() const override { return this->ConvertCurrent(); }
    T& Get() override { return this->ConvertCurrent(); }
};

} // namespace Corvel::Containers
