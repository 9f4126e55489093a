#pragma once

#include "Containers/IConstVector.h"
#include "Containers/IVector.h"

namespace Corvel::Containers {

// A node of a named tree: its items and its sub-folders (preset and skin menus).
template <class I>
class IFolder
{
public:
    // Never null.
    virtual const char* GetName() const = 0;
    virtual IVector<I>& GetItems() = 0;
    virtual const IConstVector<I>& GetItems() const = 0;
    virtual IVector<IFolder<I>>& GetSubFolders() = 0;
    virtual const IConstVector<IFolder<I>>& GetSubFolders() const = 0;
    virtual ~IFolder() = default;
};

} // namespace Corvel::Containers
