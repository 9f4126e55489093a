#pragma once

#include "AppEngine/CSkinCollectionBase.h"
#include "DataModel/ICollection.h"

namespace Corvel::AppEngine
{

// The collection of a COLLECTION element: its item count is set by the skin,
// scripts, links, the ".count" parameter and saved model states.
class CSkinCollection : public CSkinCollectionBase, public virtual DataModel::ICollection
{
public:
    explicit CSkinCollection(const char* identifier) : CSkinCollectionBase(identifier) {}

    std::int32_t GetCount() const override { return CSkinCollectionBase::GetCount(); }
    // The requested count within the limits, never below 0; nothing changes when it
    // equals the current count.
    void SetCount(std::int32_t count) override { ApplyCount(count); }
    const DataModel::Objects::IConstParamInfo* GetCountInfo() const override { return m_pCountInfo; }
};

} // namespace Corvel::AppEngine
