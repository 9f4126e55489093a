#pragma once

#include "Core/CCharStringHash.h"
#include "Core/INamedAttributes.h"

#include <boost/unordered_map.hpp>

#include <cstdint>

namespace Corvel::Containers {

// Named attributes over a hash map of owned array-allocated copies of the names and
// values. Iteration order is the map's: unspecified but the same for names and values.
// Iterators must not outlive the set, and any insertion or removal invalidates them.
// Belongs to one thread at a time.
class CNamedAttributes : public virtual INamedAttributes
{
public:
    CNamedAttributes() = default;
    CNamedAttributes(const CNamedAttributes& other);
    explicit CNamedAttributes(const IConstNamedAttributes& other);
    CNamedAttributes& operator=(const CNamedAttributes& other);
    ~CNamedAttributes() override;

    // Clear, then CopyFrom; assigning a set to itself keeps it.
    void Assign(const IConstNamedAttributes& source);
    // Sets every pair of the source into this set.
    void CopyFrom(const IConstNamedAttributes& source);

    const char* GetValue(const char* name) const override;
    IConstValueIterator<const char*>* CreateNamesIterator() const override;
    IConstValueIterator<const char*>* CreateValuesIterator() const override;

    void SetValue(const char* name, const char* value) override;
    void RemoveValue(const char* name) override;
    void Clear() override;

    virtual std::uint32_t GetCount() const;

private:
    using Map = boost::unordered_map<const char*, char*, CoreUtilities::CCharStringHash, CoreUtilities::CCharEquals>;

    Map m_Map;
};

} // namespace Corvel::Containers
