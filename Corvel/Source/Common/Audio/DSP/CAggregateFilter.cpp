/*
 * Presents a list of item filters as one IFilter. A builder adds filters with AddFilter, then
 * exposes, maps or fixes their inputs and outputs, mostly on the item added last. Each exposed
 * entry lands in a view that names a source list and an index in it: either a filter's own list or
 * one the aggregate keeps. Setup configures the items, SetInputParams translates aggregate
 * properties for each item through one shared scratch set, and UpdateOutputs and
 * RefreshOutputObjects carry item results back. Views and object outputs borrow from the items, so
 * a copy clones the items first and then redirects both.
 */
#include "Audio/DSP/CAggregateFilter.h"

#include "Audio/DSP/IOConfigurationLists.h"
#include "Audio/DSP/IOConfigurationSelection.h"
#include "Core/CCharString.h"
#include "DataModel/CEnumToText.h"
#include "DataModel/CNamedObjectsFactoryAggregate.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace Corvel::Audio::DSP {

using DataModel::Objects::CCurveInfo;
using DataModel::Objects::CParamInfo;
using DataModel::Objects::IConstCurveInfo;
using DataModel::Objects::IConstCustomPropertyInfo;
using DataModel::Objects::IConstParamInfo;

namespace {

// Stores a copy of the description at the end of one of the aggregate's own lists and returns its
// index there. That index counts within the own list and generally differs from the index in a
// view.
template <class Collection, class Description>
std::int32_t AppendCopy(Collection& collection, const Description& description)
{
    auto& vector = collection.GetVector();
    const std::int32_t index = vector.GetCount();
    vector.SetSize(index + 1);
    // A slot kept from an earlier reservation holds a default description: the
    // assignment replaces all of it.
    vector[index] = description;
    return index;
}

// Adds the pair of source list and index as the view's last entry and returns its position. The
// view keeps the address of the list, not its contents, so the list has to live as long as the
// entry does.
template <class View, class Source>
std::int32_t AppendViewEntry(View& view, const Source* source, std::int32_t index)
{
    const std::int32_t entry = view.GetCount();
    view.SetCount(entry + 1);
    view.SetItem(entry, source, index);
    return entry;
}

// Grows a flag list alongside its values. Slots from firstNew on are cleared because one kept from
// an earlier size could still be set, while flags before it keep pending changes: with count 4 and
// firstNew 3 only flag 3 is cleared.
template <class Flags>
void SetFlagCount(Flags& flags, std::int32_t count, std::int32_t firstNew)
{
    flags.GetVector().SetSize(count);
    for (std::int32_t i = firstNew; i < count; ++i)
        flags.GetAt(i).ClearDirty();
}

// Lets the five property kinds be sized through one index. A kind that is none of the first four
// named here is counted as custom properties, so a new kind needs its own case.
std::int32_t KindCount(const IConstFilterProperties& set, std::int32_t kind)
{
    switch (kind)
    {
    case kParamsKind:
        return set.GetParamsValues().GetCount();
    case kStringsKind:
        return set.GetStrings().GetCount();
    case kCurvesKind:
        return set.GetCurves().GetCount();
    case kSurfacesKind:
        return set.GetSurfaces().GetCount();
    default:
        return set.GetCustomProperties().GetCount();
    }
}

// Grows a set to at least the filter's counts; never shrinks it.
void GrowSet(CFilterProperties& set, const IFilter& filter)
{
    // Each kind takes the larger of the two counts on its own. A set with 5 parameters and 0
    // strings meeting a filter with 3 parameters and 2 strings ends with 5 and 2.
    set.SetCounts(std::max(KindCount(set, kParamsKind), filter.GetInputParamsInfo().GetCount()),
                  std::max(KindCount(set, kStringsKind), filter.GetInputStringsInfo().GetCount()),
                  std::max(KindCount(set, kCurvesKind), filter.GetInputCurvesInfo().GetCount()),
                  std::max(KindCount(set, kSurfacesKind), filter.GetInputSurfacesInfo().GetCount()),
                  std::max(KindCount(set, kCustomPropertiesKind), filter.GetInputCustomPropertiesInfo().GetCount()));
}

// Matches sizes only; the values of the source set are not carried over.
void CopyCounts(CFilterProperties& set, const IConstFilterProperties& source)
{
    set.SetCounts(KindCount(source, kParamsKind), KindCount(source, kStringsKind), KindCount(source, kCurvesKind),
                  KindCount(source, kSurfacesKind), KindCount(source, kCustomPropertiesKind));
}

// Entries naming the source aggregate's own list or one of its item filters' lists are
// moved to the matching list of the copy.
template <class IInfo, class View, class Getter>
void RepointView(View& view, const Containers::IConstVector<IInfo>* otherOwn,
                 const Containers::IConstVector<IInfo>* own, std::int32_t itemCount,
                 const CAggregateFilter::CFilterItem* const* otherItems, CAggregateFilter::CFilterItem* const* items,
                 Getter getter)
{
    for (std::int32_t k = 0; k < view.GetCount(); ++k)
    {
        // Entries are told apart by the address of the list they name. The index is kept, because
        // the copied lists hold the same descriptions in the same order: an entry for index 2 of
        // the source's own list becomes index 2 of the copy's own list.
        const auto& entry = view.GetItem(k);
        if (entry.source == nullptr)
            continue;
        if (otherOwn != nullptr && entry.source == otherOwn)
        {
            view.SetItem(k, own, entry.index);
            continue;
        }
        // The two item arrays must be parallel, item i of the copy being the clone of item i of
        // the source. The first item whose list has the entry's address settles it, hence the
        // break below.
        for (std::int32_t i = 0; i < itemCount; ++i)
        {
            const IFilter* otherFilter = otherItems[i]->GetFilter();
            if (otherFilter == nullptr || &getter(*otherFilter) != entry.source)
                continue;
            const IFilter* filter = items[i]->GetFilter();
            if (filter != nullptr)
                view.SetItem(k, &getter(*filter), entry.index);
            break;
        }
    }
}

} // namespace

// The expected count is only a reservation: growing and then shrinking the list leaves it empty
// with room for that many pointers. A negative count is treated as 0.
CAggregateFilter::CAggregateFilter(std::int32_t expectedItemCount)
{
    m_Items.SetSize(std::max(expectedItemCount, 0));
    m_Items.SetSize(0);
}

// Right after the initializer list the views and the borrowed output values still refer to the
// other aggregate's items, so the body has to clone the items and then redirect both. The sample
// rate and the last-block flag are not taken over, which means the copy needs its own Setup before
// it processes.
CAggregateFilter::CAggregateFilter(const CAggregateFilter& other)
    : IFilter(other)
    , m_ItemProperties(other.m_ItemProperties)
    , m_BypassedFlag(other.m_BypassedFlag)
    , m_BypassTransitionTime(other.m_BypassTransitionTime)
    , m_LastBlockActive(false)
    , m_CurrentIOConfigurationIndex(other.m_CurrentIOConfigurationIndex)
    , m_MaxInputChannels(other.m_MaxInputChannels)
    , m_MaxOutputChannels(other.m_MaxOutputChannels)
    , m_SampleRate(0.0)
    , m_OwnParamsInfo(other.m_OwnParamsInfo)
    , m_OwnStringsInfo(other.m_OwnStringsInfo)
    , m_OwnCurvesInfo(other.m_OwnCurvesInfo)
    , m_OwnSurfacesInfo(other.m_OwnSurfacesInfo)
    , m_OwnCustomPropertiesInfo(other.m_OwnCustomPropertiesInfo)
    , m_ProcessInfo(other.m_ProcessInfo)
    , m_AutoIOConfiguration(other.m_AutoIOConfiguration)
    , m_ProductInfo(other.m_ProductInfo)
    , m_InputParamsView(other.m_InputParamsView)
    , m_InputStringsView(other.m_InputStringsView)
    , m_InputCurvesView(other.m_InputCurvesView)
    , m_InputSurfacesView(other.m_InputSurfacesView)
    , m_InputCustomPropertiesView(other.m_InputCustomPropertiesView)
    , m_OutputParams{other.m_OutputParams[0], other.m_OutputParams[1]}
    , m_OutputStringsView(other.m_OutputStringsView)
    , m_OutputStringsSources(other.m_OutputStringsSources)
    , m_OutputCurvesView(other.m_OutputCurvesView)
    , m_OutputCurvesSources(other.m_OutputCurvesSources)
    , m_OutputSurfacesView(other.m_OutputSurfacesView)
    , m_OutputSurfacesSources(other.m_OutputSurfacesSources)
    , m_OutputCustomPropertiesView(other.m_OutputCustomPropertiesView)
    , m_OutputCustomPropertiesSources(other.m_OutputCustomPropertiesSources)
    , m_OutputStringValues(other.m_OutputStringValues)
    , m_OutputCurveValues(other.m_OutputCurveValues)
    , m_OutputSurfaceValues(other.m_OutputSurfaceValues)
    , m_OutputCustomPropertyValues(other.m_OutputCustomPropertyValues)
    , m_OutputStringFlags(other.m_OutputStringFlags)
    , m_OutputCurveFlags(other.m_OutputCurveFlags)
    , m_OutputSurfaceFlags(other.m_OutputSurfaceFlags)
    , m_OutputCustomPropertyFlags(other.m_OutputCustomPropertyFlags)
{
    const std::int32_t count = other.m_Items.GetCount();
    // Goes up to the source's capacity first so that the copy keeps the same spare room, then back
    // to the real count.
    m_Items.SetSize(std::max(count, other.m_Items.GetCapacity()));
    m_Items.SetSize(count);
    for (std::int32_t i = 0; i < count; ++i)
    {
        // The containers end the process when memory runs out; items follow suit, since
        // a missing item would shift every index that the views and mappings hold.
        m_Items[i] = new (std::nothrow) CFilterItem(*other.m_Items[i]);
        if (m_Items[i] == nullptr)
            std::abort();
    }
    // Of the variations only the sizes of the start and end sets are carried over. The lists per
    // property kind get their room in Setup.
    CopyCounts(m_ItemVariations.GetStartValues(), other.m_ItemVariations.GetStartValues());
    CopyCounts(m_ItemVariations.GetEndValues(), other.m_ItemVariations.GetEndValues());
    // Both steps look up the cloned items by index, so neither can move above the loop.
    RepointViews(other);
    RefetchBorrowedOutputs();
}

// Items go in the reverse of the order in which they were added, so an item is deleted before
// those added ahead of it.
CAggregateFilter::~CAggregateFilter()
{
    for (std::int32_t i = m_Items.GetCount() - 1; i >= 0; --i)
        delete m_Items[i];
    m_Items.SetSize(0);
}

// Handles the input and output views alike, each with the getter that yields the matching list of
// a filter. The lambdas spell out a reference as return type because RepointView compares
// addresses; a deduced type would drop the reference. The parameter input view and both parameter
// output views share m_OwnParamsInfo as their own list.
void CAggregateFilter::RepointViews(const CAggregateFilter& other)
{
    const std::int32_t count = m_Items.GetCount();
    const CFilterItem* const* otherItems = other.m_Items.GetData();
    CFilterItem* const* items = m_Items.GetData();
    RepointView<IConstParamInfo>(m_InputParamsView, &other.m_OwnParamsInfo, &m_OwnParamsInfo, count, otherItems,
                                 items, [](const IFilter& f) -> const ParamsInfo& { return f.GetInputParamsInfo(); });
    RepointView<DataModel::Objects::IConstStringInfo>(
        m_InputStringsView, &other.m_OwnStringsInfo, &m_OwnStringsInfo, count, otherItems, items,
        [](const IFilter& f) -> const StringsInfo& { return f.GetInputStringsInfo(); });
    RepointView<IConstCurveInfo>(m_InputCurvesView, &other.m_OwnCurvesInfo, &m_OwnCurvesInfo, count, otherItems,
                                 items, [](const IFilter& f) -> const CurvesInfo& { return f.GetInputCurvesInfo(); });
    RepointView<DataModel::Objects::IConstSurfaceInfo>(
        m_InputSurfacesView, &other.m_OwnSurfacesInfo, &m_OwnSurfacesInfo, count, otherItems, items,
        [](const IFilter& f) -> const SurfacesInfo& { return f.GetInputSurfacesInfo(); });
    RepointView<IConstCustomPropertyInfo>(
        m_InputCustomPropertiesView, &other.m_OwnCustomPropertiesInfo, &m_OwnCustomPropertiesInfo, count, otherItems,
        items, [](const IFilter& f) -> const CustomPropertiesInfo& { return f.GetInputCustomPropertiesInfo(); });

    RepointView<IConstParamInfo>(m_OutputParams[0].view, &other.m_OwnParamsInfo, &m_OwnParamsInfo, count,
                                 otherItems, items,
                                 [](const IFilter& f) -> const ParamsInfo& { return f.GetOutputParamsInfo(); });
    RepointView<IConstParamInfo>(
        m_OutputParams[1].view, &other.m_OwnParamsInfo, &m_OwnParamsInfo, count, otherItems, items,
        [](const IFilter& f) -> const ParamsInfo& { return f.GetPrivateOutputParamsInfo(); });
    RepointView<DataModel::Objects::IConstStringInfo>(
        m_OutputStringsView, &other.m_OwnStringsInfo, &m_OwnStringsInfo, count, otherItems, items,
        [](const IFilter& f) -> const StringsInfo& { return f.GetOutputStringsInfo(); });
    RepointView<IConstCurveInfo>(m_OutputCurvesView, &other.m_OwnCurvesInfo, &m_OwnCurvesInfo, count, otherItems,
                                 items, [](const IFilter& f) -> const CurvesInfo& { return f.GetOutputCurvesInfo(); });
    RepointView<DataModel::Objects::IConstSurfaceInfo>(
        m_OutputSurfacesView, &other.m_OwnSurfacesInfo, &m_OwnSurfacesInfo, count, otherItems, items,
        [](const IFilter& f) -> const SurfacesInfo& { return f.GetOutputSurfacesInfo(); });
    RepointView<IConstCustomPropertyInfo>(
        m_OutputCustomPropertiesView, &other.m_OwnCustomPropertiesInfo, &m_OwnCustomPropertiesInfo, count,
        otherItems, items,
        [](const IFilter& f) -> const CustomPropertiesInfo& { return f.GetOutputCustomPropertiesInfo(); });
}

// Runs over the four kinds of object output and asks the cloned item for what the source's item
// supplied before. An entry whose source item is -1 belongs to the aggregate itself: GetFilterItem
// yields null for it, so it keeps the pointer copied from the other aggregate. A source index
// outside the item's values also leaves the entry alone.
void CAggregateFilter::RefetchBorrowedOutputs()
{
    // Texts are borrowed like the objects, so they are fetched again as well: the copied
    // pointers belong to the source's items.
    for (std::int32_t j = 0; j < m_OutputStringsSources.GetCount(); ++j)
    {
        const MappedFilterItem& source = m_OutputStringsSources[j];
        CFilterItem* item = GetFilterItem(source.item);
        if (item != nullptr && source.index >= 0 && source.index < item->GetFilter()->GetOutputStringsValues().GetCount())
            m_OutputStringValues.SetValue(j, item->GetFilter()->GetOutputStringsValues().GetValue(source.index));
    }
    for (std::int32_t j = 0; j < m_OutputCurvesSources.GetCount(); ++j)
    {
        const MappedFilterItem& source = m_OutputCurvesSources[j];
        CFilterItem* item = GetFilterItem(source.item);
        if (item != nullptr && source.index >= 0 && source.index < item->GetFilter()->GetOutputCurvesValues().GetCount())
            m_OutputCurveValues.SetValue(j, item->GetFilter()->GetOutputCurvesValues().GetValue(source.index));
    }
    for (std::int32_t j = 0; j < m_OutputSurfacesSources.GetCount(); ++j)
    {
        const MappedFilterItem& source = m_OutputSurfacesSources[j];
        CFilterItem* item = GetFilterItem(source.item);
        if (item != nullptr && source.index >= 0 &&
            source.index < item->GetFilter()->GetOutputSurfacesValues().GetCount())
            m_OutputSurfaceValues.SetValue(j, item->GetFilter()->GetOutputSurfacesValues().GetValue(source.index));
    }
    for (std::int32_t j = 0; j < m_OutputCustomPropertiesSources.GetCount(); ++j)
    {
        const MappedFilterItem& source = m_OutputCustomPropertiesSources[j];
        CFilterItem* item = GetFilterItem(source.item);
        if (item != nullptr && source.index >= 0 &&
            source.index < item->GetFilter()->GetOutputCustomPropertiesValues().GetCount())
            m_OutputCustomPropertyValues.SetValue(
                j, item->GetFilter()->GetOutputCustomPropertiesValues().GetValue(source.index));
    }
}

CAggregateFilter::CFilterItem* CAggregateFilter::GetLastItem()
{
    const std::int32_t count = m_Items.GetCount();
    return count > 0 ? m_Items[count - 1] : nullptr;
}

// Looks only at the last item. When that one has no filter the result is null, and earlier items
// are not tried.
CAggregateFilter::CFilterItem* CAggregateFilter::GetLastFilterItem()
{
    CFilterItem* item = GetLastItem();
    return item != nullptr && item->GetFilter() != nullptr ? item : nullptr;
}

// Yields null for an index out of range as well as for an item without a filter, so callers may
// use GetFilter on a non-null result unchecked. Output entries owned by the aggregate rely on
// this, since they store item -1.
CAggregateFilter::CFilterItem* CAggregateFilter::GetFilterItem(std::int32_t index)
{
    if (index < 0 || index >= m_Items.GetCount())
        return nullptr;
    CFilterItem* item = m_Items[index];
    return item->GetFilter() != nullptr ? item : nullptr;
}

// ---- IFilter ----

const IConstFilterProductInfo& CAggregateFilter::GetProductInfo() const
{
    return m_ProductInfo;
}

// Records the channel setup, prepares each item, reserves variation room and last of all sends
// defaults if asked. The configuration index must be stored before GetCurrentIOConfiguration is
// called, since that reads it, and the sample rate before GetItemProcessInfo, which passes it to
// an item's adjuster.
void CAggregateFilter::Setup(const CProcessSetup& setup, double sampleRate)
{
    m_SampleRate = sampleRate;
    m_CurrentIOConfigurationIndex = setup.ioConfigurationIndex;
    const IIOConfiguration& current = GetCurrentIOConfiguration();
    // Only a negative count falls back to the current configuration. With two configured inputs, a
    // count of -1 gives 2, while an explicit 0 stays 0.
    m_MaxInputChannels = setup.inputCount < 0 ? current.GetInputs().GetCount() : setup.inputCount;
    m_MaxOutputChannels = setup.outputCount < 0 ? current.GetOutputs().GetCount() : setup.outputCount;

    for (std::int32_t i = 0; i < m_Items.GetCount(); ++i)
    {
        CFilterItem& item = *m_Items[i];
        item.forceUpdate = true;
        IFilter* filter = item.GetFilter();
        if (filter == nullptr)
            continue;
        // Each item starts from a fresh copy, so what one item's adjuster changes does not reach
        // the next. The configuration index is reset because the given one numbers the aggregate's
        // configurations, not the item's.
        CProcessSetup itemSetup = setup;
        itemSetup.ioConfigurationIndex = -1;
        GetItemProcessInfo(itemSetup, i);
        filter->Setup(itemSetup, sampleRate);
        if (item.bypassManager)
        {
            item.bypassManager->Setup(filter, setup.maxBlockSize, sampleRate);
            item.bypassManager->SetTransitionTime(m_BypassTransitionTime);
        }
    }

    // Reserved here so that block processing never grows the lists; entry 0 must exist
    // even when the record asks for none.
    const std::int32_t entries = std::max(setup.maxVariationCount, 1);
    // The room per entry is the largest parameter count among the filters added, as kept up by
    // GrowScratchFor. With filters of 3 and 8 parameters each entry gets room for 8, so filters
    // have to be added before Setup.
    const std::int32_t room = KindCount(m_ItemProperties, kParamsKind);
    for (std::int32_t kind = 0; kind < kPropertyKindCount; ++kind)
    {
        auto& list = m_ItemVariations.GetVariations(kind).GetVector();
        list.SetSize(entries);
        if (kind == kParamsKind)
        {
            // The inner lists are grown and emptied while the outer list is still at full size, as
            // its entries are out of reach once it is set back to 0.
            for (std::int32_t e = 0; e < entries; ++e)
            {
                list[e].SetCount(room);
                list[e].SetCount(0);
            }
        }
        list.SetSize(0);
    }

    // Defaults travel the same path as later changes, through SetInputParams and the item
    // mappings, so the filters must already be set up at this point. The objects held by the
    // temporary set are released once the items have been served.
    if (setup.applyDefaults)
    {
        CFilterProperties defaults;
        defaults.InitFromFilter(*this);
        SetInputParams(defaults);
        defaults.ReleaseObjects();
    }
}

void CAggregateFilter::Release()
{
    for (std::int32_t i = 0; i < m_Items.GetCount(); ++i)
    {
        if (IFilter* filter = m_Items[i]->GetFilter())
            filter->Release();
    }
}

const ParamsInfo& CAggregateFilter::GetInputParamsInfo() const
{
    return m_InputParamsView;
}

const StringsInfo& CAggregateFilter::GetInputStringsInfo() const
{
    return m_InputStringsView;
}

const CurvesInfo& CAggregateFilter::GetInputCurvesInfo() const
{
    return m_InputCurvesView;
}

const SurfacesInfo& CAggregateFilter::GetInputSurfacesInfo() const
{
    return m_InputSurfacesView;
}

const CustomPropertiesInfo& CAggregateFilter::GetInputCustomPropertiesInfo() const
{
    return m_InputCustomPropertiesView;
}

// Translates the aggregate's properties into those of one item at a time and passes them on only
// where MapProperties reports something to pass. With nothing flagged as changed the call ends at
// once, before any item is looked at.
void CAggregateFilter::SetInputParams(const IConstFilterProperties& properties) // audio thread
{
    if (!CFilterProperties::AnyDirty(properties))
        return;
    for (std::int32_t i = 0; i < m_Items.GetCount(); ++i)
    {
        CFilterItem& item = *m_Items[i];
        IFilter* filter = item.GetFilter();
        if (filter == nullptr)
            continue;
        if (item.MapProperties(properties, m_ItemProperties))
            filter->SetInputParams(m_ItemProperties);
        // The scratch set is shared by all items, so its objects are released before the next item
        // uses it, also when the filter was not called.
        m_ItemProperties.ReleaseObjects();
    }
}

const IProcessInfo& CAggregateFilter::GetIOConfigurations() const
{
    return m_ProcessInfo;
}

// An index that is negative or past the list of configurations selects the process info itself,
// which serves as the basic configuration. With two listed configurations, 0 and 1 pick from the
// list, and -1 or 2 give the basic one.
const IIOConfiguration& CAggregateFilter::GetCurrentIOConfiguration() const
{
    const std::int32_t index = m_CurrentIOConfigurationIndex;
    if (index >= 0 && index < m_ProcessInfo.configurations.GetCount())
        return m_ProcessInfo.configurations.GetAt(index);
    return m_ProcessInfo;
}

// Input buffers or an active last block are enough on their own. Otherwise a single item that
// still wants to run keeps the whole aggregate running, and an empty aggregate without input needs
// nothing.
bool CAggregateFilter::NeedsProcessing(const CProcessData& data) // audio thread
{
    if (data.inputs != nullptr || m_LastBlockActive)
        return true;
    for (std::int32_t i = 0; i < m_Items.GetCount(); ++i)
    {
        IFilter* filter = m_Items[i]->GetFilter();
        if (filter != nullptr && filter->NeedsProcessing(data))
            return true;
    }
    return false;
}

void CAggregateFilter::Reset()
{
    for (std::int32_t i = 0; i < m_Items.GetCount(); ++i)
    {
        CFilterItem& item = *m_Items[i];
        if (IFilter* filter = item.GetFilter())
            filter->Reset();
        if (item.bypassManager)
            item.bypassManager->Reset();
    }
}

// Declines to handle bypass; SetBypassed merely records the flag.
bool CAggregateFilter::HandlesBypassItself() const
{
    return false;
}

void CAggregateFilter::SetBypassed(bool bypassed)
{
    m_BypassedFlag = bypassed;
}

// One item that keeps its tail is enough. Where an item has a bypass manager, the manager answers
// in place of the filter, and the filter is not asked.
bool CAggregateFilter::KeepsTailWhenBypassed() const
{
    for (std::int32_t i = 0; i < m_Items.GetCount(); ++i)
    {
        const CFilterItem& item = *m_Items[i];
        if (item.bypassManager)
        {
            if (item.bypassManager->KeepsTailWhenBypassed())
                return true;
        }
        else if (const IFilter* filter = item.GetFilter(); filter != nullptr && filter->KeepsTailWhenBypassed())
            return true;
    }
    return false;
}

// Needs the agreement of all filters: one that does not bypass MIDI makes the result false.
// Without filters it is true.
bool CAggregateFilter::BypassesMIDI() const
{
    for (std::int32_t i = 0; i < m_Items.GetCount(); ++i)
    {
        const IFilter* filter = m_Items[i]->GetFilter();
        if (filter != nullptr && !filter->BypassesMIDI())
            return false;
    }
    return true;
}

Serialization::ISerializable* CAggregateFilter::GetDSPState()
{
    return nullptr;
}

void CAggregateFilter::UpdateDSPState()
{
}

void CAggregateFilter::ApplyDSPState()
{
}

IOutputDataSync* CAggregateFilter::GetOutputDataSync()
{
    return nullptr;
}

// Lets the filters update first and then copies their parameter values, as copying earlier would
// hand out the values of the previous round. The object outputs are handled apart, in
// RefreshOutputObjects.
void CAggregateFilter::UpdateOutputs() // audio thread
{
    for (std::int32_t i = 0; i < m_Items.GetCount(); ++i)
    {
        if (IFilter* filter = m_Items[i]->GetFilter())
            filter->UpdateOutputs();
    }
    // List 0 holds the public output parameters and list 1 the private ones, the same numbering
    // the getters below use.
    for (std::int32_t list = 0; list < 2; ++list)
    {
        COutputParamsList& params = m_OutputParams[list];
        for (std::int32_t j = 0; j < params.sources.GetCount(); ++j)
        {
            const MappedFilterItem& source = params.sources[j];
            CFilterItem* item = GetFilterItem(source.item);
            if (item == nullptr)
                continue;
            const OutputParamsValues& values = list == 0 ? item->GetFilter()->GetOutputParamsValues()
                                                         : item->GetFilter()->GetPrivateOutputParamsValues();
            // Checks both ends: the item may offer fewer values than the mapping names, and the
            // aggregate's value list may be shorter than its source list. An entry that fails
            // either check keeps its former value.
            if (source.index >= 0 && source.index < values.GetCount() && j < params.values.GetCount())
                params.values.SetValue(j, values.GetValue(source.index));
        }
    }
}

// Brings strings, curves, surfaces and custom properties up to date, after the filters have
// refreshed their own. The four calls at the end differ only in the lists they hand to the common
// lambda.
void CAggregateFilter::RefreshOutputObjects()
{
    for (std::int32_t i = 0; i < m_Items.GetCount(); ++i)
    {
        if (IFilter* filter = m_Items[i]->GetFilter())
            filter->RefreshOutputObjects();
    }

    // One kind: borrow each item's current object and take over its change flag.
    auto refresh = [this](const CSourceList& sources, auto& values, CDirtyFlags& flags, auto getValues,
                          auto getChanges) {
        for (std::int32_t j = 0; j < sources.GetCount(); ++j)
        {
            const MappedFilterItem& source = sources[j];
            CFilterItem* item = GetFilterItem(source.item);
            if (item == nullptr)
                continue;
            IFilter& filter = *item->GetFilter();
            const auto& itemValues = getValues(filter);
            if (source.index < 0 || source.index >= itemValues.GetCount())
                continue;
            // The object is fetched again even without a change flag, so the borrowed value
            // follows whatever the item currently offers.
            values.SetValue(j, itemValues.GetValue(source.index));
            OutputChanges& itemChanges = getChanges(filter);
            // The flag moves rather than being copied: it is set on the aggregate's entry and
            // cleared on the item, so the next refresh does not report the same change again. The
            // flag list may be shorter than the value list, hence the separate range check.
            if (source.index < itemChanges.GetCount() && itemChanges.GetAt(source.index).IsDirty())
            {
                flags.GetAt(j).SetDirty();
                itemChanges.GetAt(source.index).ClearDirty();
            }
        }
    };
    refresh(
        m_OutputStringsSources, m_OutputStringValues, m_OutputStringFlags,
        [](IFilter& f) -> const OutputStringsValues& { return f.GetOutputStringsValues(); },
        [](IFilter& f) -> OutputChanges& { return f.GetOutputStringsChanges(); });
    refresh(
        m_OutputCurvesSources, m_OutputCurveValues, m_OutputCurveFlags,
        [](IFilter& f) -> const OutputCurvesValues& { return f.GetOutputCurvesValues(); },
        [](IFilter& f) -> OutputChanges& { return f.GetOutputCurvesChanges(); });
    refresh(
        m_OutputSurfacesSources, m_OutputSurfaceValues, m_OutputSurfaceFlags,
        [](IFilter& f) -> const OutputSurfacesValues& { return f.GetOutputSurfacesValues(); },
        [](IFilter& f) -> OutputChanges& { return f.GetOutputSurfacesChanges(); });
    refresh(
        m_OutputCustomPropertiesSources, m_OutputCustomPropertyValues, m_OutputCustomPropertyFlags,
        [](IFilter& f) -> const OutputCustomPropertiesValues& { return f.GetOutputCustomPropertiesValues(); },
        [](IFilter& f) -> OutputChanges& { return f.GetOutputCustomPropertiesChanges(); });
}

const ParamsInfo& CAggregateFilter::GetOutputParamsInfo() const
{
    return m_OutputParams[0].view;
}

const OutputParamsValues& CAggregateFilter::GetOutputParamsValues() const // audio thread
{
    return m_OutputParams[0].values;
}

const ParamsInfo& CAggregateFilter::GetPrivateOutputParamsInfo() const
{
    return m_OutputParams[1].view;
}

const OutputParamsValues& CAggregateFilter::GetPrivateOutputParamsValues() const // audio thread
{
    return m_OutputParams[1].values;
}

const StringsInfo& CAggregateFilter::GetOutputStringsInfo() const
{
    return m_OutputStringsView;
}

const OutputStringsValues& CAggregateFilter::GetOutputStringsValues() const
{
    return m_OutputStringValues;
}

// Returned for writing, since whoever takes over a changed object also clears its flag, just as
// this class does with its items. That allows one aggregate to serve as an item of another.
OutputChanges& CAggregateFilter::GetOutputStringsChanges()
{
    return m_OutputStringFlags;
}

const CurvesInfo& CAggregateFilter::GetOutputCurvesInfo() const
{
    return m_OutputCurvesView;
}

const OutputCurvesValues& CAggregateFilter::GetOutputCurvesValues() const
{
    return m_OutputCurveValues;
}

OutputChanges& CAggregateFilter::GetOutputCurvesChanges()
{
    return m_OutputCurveFlags;
}

const SurfacesInfo& CAggregateFilter::GetOutputSurfacesInfo() const
{
    return m_OutputSurfacesView;
}

const OutputSurfacesValues& CAggregateFilter::GetOutputSurfacesValues() const
{
    return m_OutputSurfaceValues;
}

OutputChanges& CAggregateFilter::GetOutputSurfacesChanges()
{
    return m_OutputSurfaceFlags;
}

const CustomPropertiesInfo& CAggregateFilter::GetOutputCustomPropertiesInfo() const
{
    return m_OutputCustomPropertiesView;
}

const OutputCustomPropertiesValues& CAggregateFilter::GetOutputCustomPropertiesValues() const
{
    return m_OutputCustomPropertyValues;
}

OutputChanges& CAggregateFilter::GetOutputCustomPropertiesChanges()
{
    return m_OutputCustomPropertyFlags;
}

bool CAggregateFilter::GetReservedFlag() const
{
    return false;
}

std::int32_t CAggregateFilter::GetReservedValue() const
{
    return -1;
}

// ---- own operations ----

void CAggregateFilter::SetProductInfo(const IConstFilterProductInfo& productInfo)
{
    // Through a copy, so that handing in this aggregate's own description is harmless.
    const CFilterProductInfo copy(productInfo);
    m_ProductInfo.CopyFrom(copy);
}

// Replaces the whole description and ends the automatic widening in AddFilter: filters added
// afterwards no longer alter the channel layout.
void CAggregateFilter::SetIOConfiguration(const IProcessInfo& processInfo)
{
    m_ProcessInfo = CProcessInfo(processInfo);
    m_AutoIOConfiguration = false;
}

// Works out the channel counts, block size and configuration for one item and leaves them in
// setup. For an index without a filter, setup stays as it was.
void CAggregateFilter::GetItemProcessInfo(CProcessSetup& setup, std::int32_t itemIndex)
{
    CFilterItem* item = GetFilterItem(itemIndex);
    if (item == nullptr)
        return;
    const IIOConfiguration& current = GetCurrentIOConfiguration();
    // Negative counts are resolved before the adjuster runs, so that it works with real channel
    // numbers.
    if (setup.inputCount < 0)
        setup.inputCount = current.GetInputs().GetCount();
    if (setup.outputCount < 0)
        setup.outputCount = current.GetOutputs().GetCount();

    const IProcessInfo& itemInfo = item->GetFilter()->GetIOConfigurations();
    if (item->processInfoAdjuster)
    {
        CItemProcessRequest request;
        request.sampleRate = m_SampleRate;
        request.maxBlockSize = setup.maxBlockSize;
        request.inputCount = setup.inputCount;
        request.outputCount = setup.outputCount;
        // Only the block size and the two channel counts are read back; a sample rate changed by
        // the adjuster has no effect. The selection below comes last so that it sees the adjusted
        // counts.
        const CItemProcessRequest adjusted = item->processInfoAdjuster(itemInfo, request);
        setup.maxBlockSize = adjusted.maxBlockSize;
        setup.inputCount = adjusted.inputCount;
        setup.outputCount = adjusted.outputCount;
    }
    Plugin::SelectIOConfiguration(itemInfo, setup);
}

// ---- builder ----

void CAggregateFilter::ReserveParams(std::int32_t count)
{
    // Makes room in the own descriptions only and leaves their number as it is. The view grows
    // separately as entries are appended.
    auto& vector = m_OwnParamsInfo.GetVector();
    if (count <= vector.GetCapacity())
        return;
    const std::int32_t current = vector.GetCount();
    vector.SetSize(count);
    vector.SetSize(current);
}

// Keeps the scratch sets large enough for the most demanding filter of each kind, so one set can
// serve all items in turn.
void CAggregateFilter::GrowScratchFor(const IFilter& filter)
{
    GrowSet(m_ItemProperties, filter);
    GrowSet(m_ItemVariations.GetStartValues(), filter);
    GrowSet(m_ItemVariations.GetEndValues(), filter);
}

// Appends the filter as a new item and returns its index, or -1 on failure. With owned set,
// responsibility passes to this call even when it fails: without memory for the item the filter is
// deleted, so the caller must not use it after a -1. A null filter changes nothing.
std::int32_t CAggregateFilter::AddFilter(IFilter* filter, bool owned)
{
    if (filter == nullptr)
        return -1;
    CFilterItem* item = new (std::nothrow) CFilterItem();
    if (item == nullptr)
    {
        if (owned)
            delete filter;
        return -1;
    }
    item->SetFilter(filter, owned);
    const std::int32_t index = m_Items.GetCount();
    m_Items.SetSize(index + 1);
    m_Items[index] = item;

    GrowScratchFor(*filter);

    // The layout grows to the widest filter and never narrows. Filters with 2 and then 6 inputs
    // lead to 6, and a later one with 1 leaves it at 6.
    if (m_AutoIOConfiguration)
    {
        const IProcessInfo& itemInfo = filter->GetIOConfigurations();
        if (itemInfo.GetInputs().GetCount() > m_ProcessInfo.inputs.GetCount())
            Detail::ResizeWithFreshElements(m_ProcessInfo.inputs, itemInfo.GetInputs().GetCount());
        if (itemInfo.GetOutputs().GetCount() > m_ProcessInfo.outputs.GetCount())
            Detail::ResizeWithFreshElements(m_ProcessInfo.outputs, itemInfo.GetOutputs().GetCount());
    }
    return index;
}

// The description is stored but not yet visible as an input parameter; that takes an
// AppendParamView call with the returned index.
std::int32_t CAggregateFilter::AppendOwnParam(const IConstParamInfo& description)
{
    return AppendCopy(m_OwnParamsInfo, description);
}

std::int32_t CAggregateFilter::AppendParamView(const ParamsInfo* source, std::int32_t index)
{
    return AppendViewEntry(m_InputParamsView, source, index);
}

// Gives the item added last an on/off parameter and returns its index among the aggregate's
// inputs. An item can have one activation parameter, so a second call, or one after
// SetItemActivation with a valid index, returns -1 and adds nothing.
std::int32_t CAggregateFilter::AddEnableParam(const char* name, bool defaultOn,
                                              const Runtime::IClonableNamedObjectsFactory* metadata)
{
    CFilterItem* item = GetLastFilterItem();
    if (item == nullptr || item->activationParam != -1)
        return -1;

    // Taken before anything is appended, this is the position that AppendParamView returns at the
    // end. No other entry may be added to the view in between, or the item would follow the wrong
    // parameter.
    const std::int32_t index = m_InputParamsView.GetCount();
    item->activationParam = index;
    item->activationPredicate = nullptr;
    if (!item->bypassManager)
        item->bypassManager.reset(new (std::nothrow) CFilterBypassManager());

    CParamInfo description;
    description.SetName(name);
    description.SetMinValue(0.0);
    description.SetDefaultValue(defaultOn ? 1.0 : 0.0);
    description.SetMaxValue(1.0);
    description.SetValueType(DataModel::Objects::kParamBoolean);
    // If the converter cannot be allocated, the parameter is still added, merely without its Off
    // and On texts.
    if (auto* converter = new (std::nothrow) DataModel::Objects::CEnumToText("Off;On"))
        description.SetValueToText(converter, true);
    if (metadata != nullptr)
        description.SetMetadata(metadata);
    const std::int32_t own = AppendOwnParam(description);
    return AppendParamView(&m_OwnParamsInfo, own);
}

// Ties the last item to a parameter that exists already, so no new one is added, and several items
// can share it. aggParam has to be an index in the aggregate's input parameters. An item that has
// an activation parameter keeps it, and the call does nothing.
void CAggregateFilter::SetItemActivation(std::int32_t aggParam, ActivationPredicate predicate)
{
    CFilterItem* item = GetLastFilterItem();
    if (item == nullptr || item->activationParam != -1)
        return;
    item->activationParam = aggParam;
    item->activationPredicate = std::move(predicate);
    if (!item->bypassManager)
        item->bypassManager.reset(new (std::nothrow) CFilterBypassManager());
}

// Makes an item parameter visible on the aggregate and connects the two. Without a description the
// view entry points into the filter's own list; with one, a copy is stored and shown instead.
// Returns the new aggregate index, or -1 when there is no such item or parameter.
std::int32_t CAggregateFilter::ExposeItemParamAt(std::int32_t itemIndex, std::int32_t itemParam,
                                                 const IConstParamInfo* description)
{
    CFilterItem* item = GetFilterItem(itemIndex);
    if (item == nullptr || itemParam < 0 || itemParam >= item->paramMappers.GetCount())
        return -1;
    std::int32_t index;
    if (description != nullptr)
        index = AppendParamView(&m_OwnParamsInfo, AppendOwnParam(*description));
    else
        index = AppendParamView(&item->GetFilter()->GetInputParamsInfo(), itemParam);
    // An earlier exposure of the same item parameter stays listed but feeds nothing.
    CFilterParamMapper& mapper = item->paramMappers[itemParam];
    mapper.aggParam = index;
    // Scale 1 and offset 0 hand the value through unchanged and wipe any constant or scaling set
    // earlier for this parameter.
    mapper.scale = 1.0;
    mapper.value = 0.0;
    return index;
}

std::int32_t CAggregateFilter::ExposeItemParam(std::int32_t itemParam, const IConstParamInfo* description)
{
    // With no items the index is -1, which ExposeItemParamAt rejects.
    return ExposeItemParamAt(m_Items.GetCount() - 1, itemParam, description);
}

// Fills working with a changed copy of source, which itself stays untouched. On false, working may
// be only partly changed and should be dropped, as both callers do.
bool CAggregateFilter::MakeWorkingDescription(const IConstParamInfo& source, const char* prefix, const char* suffix,
                                              const Runtime::IClonableNamedObjectsFactory* metadata,
                                              CParamInfo& working)
{
    working = source;
    if (metadata != nullptr)
    {
        // A factory already present is merged with the new one instead of being lost. Both are
        // cloned, and this happens before the attach below replaces what working held.
        const Runtime::IClonableNamedObjectsFactory* existing = working.GetMetadata();
        if (existing != nullptr)
        {
            auto* combined = new (std::nothrow) Runtime::CNamedObjectsFactoryAggregate();
            if (combined == nullptr)
                return false;
            // The given metadata is consulted first, then what the description had.
            if (!combined->AddFactory(metadata->Clone()) || !combined->AddFactory(existing->Clone()))
            {
                delete combined;
                return false;
            }
            working.AttachMetadata(combined, true);
        }
        else
        {
            working.SetMetadata(metadata);
        }
    }
    // Builds the name as prefix, old name, suffix, with no separators added: "A " and " 1" around
    // "Gain" give "A Gain 1". A null prefix or suffix adds nothing.
    Core::CCharString name(prefix != nullptr ? prefix : "");
    name.Append(working.GetName());
    if (suffix != nullptr)
        name.Append(suffix);
    working.SetName(name.GetString());
    return true;
}

std::int32_t CAggregateFilter::ExposeItemParamWithPrefixAt(std::int32_t itemIndex, std::int32_t itemParam,
                                                           const char* prefix, const char* suffix,
                                                           const Runtime::IClonableNamedObjectsFactory* metadata)
{
    CFilterItem* item = GetFilterItem(itemIndex);
    if (item == nullptr || itemParam < 0 || itemParam >= item->GetFilter()->GetInputParamsInfo().GetCount())
        return -1;
    // With nothing to change, the filter's own description is shown directly and no copy is stored
    // in the aggregate.
    if (prefix == nullptr && suffix == nullptr && metadata == nullptr)
        return ExposeItemParamAt(itemIndex, itemParam, nullptr);
    CParamInfo working;
    if (!MakeWorkingDescription(item->GetFilter()->GetInputParamsInfo().GetAt(itemParam), prefix, suffix, metadata,
                                working))
        return -1;
    // A local description may be passed here, because the aggregate stores a copy of it before the
    // view entry is made.
    return ExposeItemParamAt(itemIndex, itemParam, &working);
}

std::int32_t CAggregateFilter::ExposeItemParamWithPrefix(std::int32_t itemParam, const char* prefix,
                                                         const char* suffix,
                                                         const Runtime::IClonableNamedObjectsFactory* metadata)
{
    return ExposeItemParamWithPrefixAt(m_Items.GetCount() - 1, itemParam, prefix, suffix, metadata);
}

// Exposes the parameters of the last item in order and returns the index of the last one exposed,
// or -1 if there was none. With 4 entries in the view and 3 parameters, they become 4, 5 and 6,
// and the result is 6. A parameter whose description cannot be built is skipped, so the new
// indices need not line up with the item's.
std::int32_t CAggregateFilter::ExposeAllItemParams(const char* prefix, const char* suffix,
                                                   const Runtime::IClonableNamedObjectsFactory* metadata)
{
    CFilterItem* item = GetLastFilterItem();
    if (item == nullptr)
        return -1;
    const std::int32_t itemIndex = m_Items.GetCount() - 1;
    const ParamsInfo& params = item->GetFilter()->GetInputParamsInfo();
    const bool plain = prefix == nullptr && suffix == nullptr && metadata == nullptr;
    std::int32_t last = -1;
    for (std::int32_t i = 0; i < params.GetCount(); ++i)
    {
        if (plain)
        {
            last = ExposeItemParamAt(itemIndex, i, nullptr);
            continue;
        }
        CParamInfo working;
        if (MakeWorkingDescription(params.GetAt(i), prefix, suffix, metadata, working))
            last = ExposeItemParamAt(itemIndex, i, &working);
    }
    return last;
}

std::int32_t CAggregateFilter::MapItemParam(std::int32_t itemParam, std::int32_t aggParam, double scale,
                                            double offset)
{
    CFilterItem* item = GetLastFilterItem();
    if (item == nullptr || itemParam < 0 || itemParam >= item->paramMappers.GetCount())
        return -1;
    CFilterParamMapper& mapper = item->paramMappers[itemParam];
    mapper.aggParam = aggParam;
    mapper.scale = scale;
    mapper.value = offset;
    return aggParam;
}

// Returns the index of the item on success, not a parameter index as the neighbouring methods do.
std::int32_t CAggregateFilter::SetItemParamConstant(std::int32_t itemParam, double value)
{
    CFilterItem* item = GetLastItem();
    if (item == nullptr || itemParam < 0 || itemParam >= item->paramMappers.GetCount())
        return -1;
    // A mapped parameter keeps its aggregate parameter: it then receives 0 * value +
    // the constant and is still flagged whenever that parameter is.
    CFilterParamMapper& mapper = item->paramMappers[itemParam];
    mapper.scale = 0.0;
    mapper.value = value;
    return m_Items.GetCount() - 1;
}

// The new parameter drives no item by itself. The index returned here is what MapItemParam or
// SetItemActivation takes to connect it.
std::int32_t CAggregateFilter::AddParam(const IConstParamInfo& description)
{
    return AppendParamView(&m_OwnParamsInfo, AppendOwnParam(description));
}

std::int32_t CAggregateFilter::ExposeItemCustomProperty(std::int32_t itemCustomProperty,
                                                        const IConstCustomPropertyInfo* description)
{
    CFilterItem* item = GetLastFilterItem();
    if (item == nullptr || itemCustomProperty < 0 || itemCustomProperty >= item->customPropertyMap.GetCount())
        return -1;
    std::int32_t index;
    if (description != nullptr)
        index = AppendViewEntry(m_InputCustomPropertiesView, &m_OwnCustomPropertiesInfo,
                                AppendCopy(m_OwnCustomPropertiesInfo, *description));
    else
        index = AppendViewEntry(m_InputCustomPropertiesView, &item->GetFilter()->GetInputCustomPropertiesInfo(),
                                itemCustomProperty);
    // Custom properties are connected by index alone; unlike parameters they have no scale or
    // offset. Exposing the same one again redirects the item to the newer entry.
    item->customPropertyMap[itemCustomProperty] = index;
    return index;
}

// Publishes a curve of the last item as an output of the aggregate. The view, the sources, the
// values and the flags are parallel lists, so one index must mean the same curve in each, and all
// four are extended together.
std::int32_t CAggregateFilter::ExposeItemOutputCurve(std::int32_t itemCurve, const IConstCurveInfo* description)
{
    CFilterItem* item = GetLastFilterItem();
    if (item == nullptr)
        return -1;
    IFilter& filter = *item->GetFilter();
    // The description and the value are read from separate lists of the filter, so the index has
    // to be valid in both before anything is appended.
    if (itemCurve < 0 || itemCurve >= filter.GetOutputCurvesInfo().GetCount() ||
        itemCurve >= filter.GetOutputCurvesValues().GetCount())
        return -1;

    std::int32_t index;
    if (description != nullptr)
        index = AppendViewEntry(m_OutputCurvesView, &m_OwnCurvesInfo, AppendCopy(m_OwnCurvesInfo, *description));
    else
        index = AppendViewEntry(m_OutputCurvesView, &filter.GetOutputCurvesInfo(), itemCurve);

    m_OutputCurvesSources.SetSize(index + 1);
    m_OutputCurvesSources[index] = MappedFilterItem{m_Items.GetCount() - 1, itemCurve};
    m_OutputCurveValues.SetCount(index + 1);
    m_OutputCurveValues.SetValue(index, filter.GetOutputCurvesValues().GetValue(itemCurve));
    SetFlagCount(m_OutputCurveFlags, index + 1, index);
    // A change the item reported before it was exposed is taken over at once, in the way
    // RefreshOutputObjects does it.
    OutputChanges& itemChanges = filter.GetOutputCurvesChanges();
    if (itemCurve < itemChanges.GetCount() && itemChanges.GetAt(itemCurve).IsDirty())
    {
        m_OutputCurveFlags.GetAt(index).SetDirty();
        itemChanges.GetAt(itemCurve).ClearDirty();
    }
    return index;
}

// Adds an output curve that no item supplies. The source pair of -1 marks it as the aggregate's
// own, so refreshing and copying skip it and its value changes only through
// SetOwnOutputCurveValue.
std::int32_t CAggregateFilter::AddOutputCurve(const IConstCurveInfo& description)
{
    const std::int32_t index =
        AppendViewEntry(m_OutputCurvesView, &m_OwnCurvesInfo, AppendCopy(m_OwnCurvesInfo, description));
    m_OutputCurvesSources.SetSize(index + 1);
    m_OutputCurvesSources[index] = MappedFilterItem{-1, -1};
    // Borrowed from the caller's description, not from the aggregate's copy.
    m_OutputCurveValues.SetCount(index + 1);
    m_OutputCurveValues.SetValue(index, description.GetDefaultFunction());
    SetFlagCount(m_OutputCurveFlags, index + 1, index);
    // Marked as changed from the start, so that a reader that goes by the flags also picks up the
    // initial function.
    m_OutputCurveFlags.GetAt(index).SetDirty();
    return index;
}

// Accepts only curves made by AddOutputCurve. For one supplied by an item the next refresh would
// overwrite the value, so false is returned, as for an index out of range. The function is
// borrowed and has to outlive its use here.
bool CAggregateFilter::SetOwnOutputCurveValue(std::int32_t curve, const Math::IFunction& value)
{
    if (curve < 0 || curve >= m_OutputCurvesSources.GetCount() || m_OutputCurvesSources[curve].item != -1)
        return false;
    m_OutputCurveValues.SetValue(curve, value);
    return true;
}

} // namespace Corvel::Audio::DSP
