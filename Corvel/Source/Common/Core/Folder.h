#pragma once

#include "Containers/CStepGrowthStrategy.h"
#include "Containers/TDynamicCollection.h"
#include "Containers/TDynamicVector.h"
#include "Containers/TEqualOperatorCopier.h"
#include "Core/CCharString.h"
#include "Core/IFolder.h"

#include <cstdint>

namespace Corvel::Containers {

// A tree node holding items T (seen as I) and sub-folders. Both lists grow one element
// at a time and keep their leading elements when resized; a copy copies the name, the
// items and the whole subtree.
template <class T, class I>
class Folder : public virtual IFolder<I>
{
public:
    using Items = CoreUtilities::TDynamicCollection<T, I, IVector<I>>;
    using SubFolders = CoreUtilities::TDynamicCollection<Folder, IFolder<I>, IVector<IFolder<I>>>;

    explicit Folder(const char* name = nullptr) : m_Name(name) {}

    const char* GetName() const override { return m_Name.GetString(); }
    IVector<I>& GetItems() override { return m_Items; }
    const IConstVector<I>& GetItems() const override { return m_Items; }
    IVector<IFolder<I>>& GetSubFolders() override { return m_SubFolders; }
    const IConstVector<IFolder<I>>& GetSubFolders() const override { return m_SubFolders; }

    void SetName(const char* name) { m_Name = name; }

    // New entries start value-initialised (plain items too), and entries cut off are
    // reset at once, so their subtrees go now.
    void SetItemCount(std::int32_t count) { Resize(m_Items.GetVector(), count); }
    void SetSubFolderCount(std::int32_t count) { Resize(m_SubFolders.GetVector(), count); }
    T& GetItem(std::int32_t index) { return m_Items.GetVector()[index]; }
    Folder& GetSubFolder(std::int32_t index) { return m_SubFolders.GetVector()[index]; }

private:
    template <class Vector>
    static void Resize(Vector& vector, std::int32_t count)
    {
        const std::int32_t oldCount = vector.GetCount();
        for (std::int32_t k = count < 0 ? 0 : count; k < oldCount; ++k)
            vector[k] = typename Vector::ElementType();
        vector.SetSize(count);
        for (std::int32_t k = oldCount; k < vector.GetCount(); ++k)
            vector[k] = typename Vector::ElementType();
    }

    Core::CCharString m_Name;
    Items m_Items;
    SubFolders m_SubFolders;
};

} // namespace Corvel::Containers
