#pragma once

#include "AppEngine/CSkinCollectionBase.h"
#include "Core/TArgCommand.h"
#include "Core/TCommand.h"

#include <vector>

namespace Corvel::AppEngine
{

// The collection of a FOREACH element: as many items as the smallest of its source
// collections. Its items let go of the sources' items before those are destroyed.
class CForEachSkinCollection : public CSkinCollectionBase
{
public:
    explicit CForEachSkinCollection(const char* identifier);
    ~CForEachSkinCollection() override;

    // Also lets go of every source.
    void Disconnect() override;
    // Appends the source (not owned), follows its count events and recounts.
    void ConnectSource(const char* identifier, DataModel::IConstCollection& source);

protected:
    // "<source>_<item name>_id" = "<source>[<index>]" for every source.
    void AddItemAttributes(Containers::CNamedAttributes& attributes, std::int32_t index) override;
    bool PreCompileSources() override;

private:
    struct SSource
    {
        Core::CCharString identifier;
        DataModel::IConstCollection* source;
    };

    void OnSourceCountWillChange(int count);
    void OnSourceCountChanged();
    void Recount();

    std::vector<SSource> m_Sources;
    Core::TArgCommand<CForEachSkinCollection, int> m_SourceCountWillChangeListener;
    Core::TCommand<CForEachSkinCollection> m_SourceCountChangedListener;
};

} // namespace Corvel::AppEngine
