#pragma once

namespace Corvel::Containers {

// The framework's forward iterator: walk it with First, then Next while not IsEnd.
// GetCurrent is valid only while not at the end. Iterators handed out by create
// operations belong to the caller, who deletes them.
template <class T>
class IConstValueIterator
{
public:
    virtual bool IsEnd() const = 0;
    virtual void SetEnd() = 0;
    virtual void First() = 0;
    virtual void Next() = 0;
    virtual T GetCurrent() const = 0;
    virtual ~IConstValueIterator() = default;
};

} // namespace Corvel::Containers
