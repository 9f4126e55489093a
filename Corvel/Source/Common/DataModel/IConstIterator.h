#pragma once

namespace Corvel::Containers {

// The framework's forward iterator over objects: walk it with First, then Next while
// not IsEnd. Get is valid only while not at the end. Iterators handed out by create
// operations belong to the caller, who deletes them.
template <class T>
class IConstIterator
{
public:
    virtual bool IsEnd() const = 0;
    virtual void SetEnd() = 0;
    virtual void First() = 0;
    virtual void Next() = 0;
    virtual const T& Get() const = 0;
    virtual ~IConstIterator() = default;
};

} // namespace Corvel::Containers
