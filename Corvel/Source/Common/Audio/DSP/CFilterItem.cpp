/*
 * Feeds one item of an aggregate filter: the aggregate's incoming values are scaled, offset or
 * shared into a scratch set laid out for the item's own filter. SetFilter sizes the maps and own
 * values that the mapping methods later read. For a block with variations, the caller can try
 * SkipUnmovedBlock first and fall back on MapVariations, which maps the start set, the end set and
 * the parameter increments between them. The activation test runs on each of these paths, even
 * when mapping is skipped. Pending changes and forceUpdate are one-shot state: the next mapping
 * reports and clears them.
 */
#include "Audio/DSP/CAggregateFilter.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace Corvel::Audio::DSP {

namespace {

// Writes the flag both ways, because a scratch set is reused from item to item and would otherwise
// keep the previous item's marks.
void SetFlag(Core::CDirty& flag, bool dirty) // audio thread
{
    if (dirty)
        flag.SetDirty();
    else
        flag.ClearDirty();
}

// Shares the mapped holders of one kind of object values into out: an entry of -1 takes
// the item's own holder and is flagged when forced, any other entry takes the incoming
// holder and its flag.
template <class Items, class InItems, class InFlags>
bool MapObjects(const CAggregateFilter::CIndexMap& map, Items& out, CDirtyFlags& outFlags, const Items& own,
                const InItems& in, const InFlags& inFlags, bool forceUpdate) // audio thread
{
    // With map {2, -1}, three incoming objects of which the last is flagged, and no forced update,
    // entry 0 shares incoming object 2 and is dirty, entry 1 shares the item's own holder and is
    // clean, and the result is true.
    bool any = false;
    const std::int32_t count = out.GetCount();
    for (std::int32_t i = 0; i < count; ++i)
    {
        // A map shorter than the output counts as unmapped for the remaining entries.
        const std::int32_t k = i < map.GetCount() ? map[i] : -1;
        bool dirty;
        // An index past the incoming objects falls back to the item's own holder, just as -1 does.
        if (k >= 0 && k < in.GetCount())
        {
            out.SetItem(i, &in.GetValue(k));
            // An incoming object without a flag of its own counts as unchanged.
            dirty = k < inFlags.GetCount() && inFlags.GetAt(k).IsDirty();
        }
        else
        {
            out.SetItem(i, i < own.GetCount() ? own.GetItem(i) : nullptr);
            dirty = forceUpdate;
        }
        SetFlag(outFlags.GetVector()[i], dirty);
        any |= dirty;
    }
    return any;
}

// Curves and surfaces have no index map, so they come from the item's own holders and are flagged
// only when forced. With no entries even a forced update reports no change.
template <class Items>
bool ShareOwnObjects(Items& out, CDirtyFlags& outFlags, const Items& own, bool forceUpdate) // audio thread
{
    const std::int32_t count = out.GetCount();
    for (std::int32_t i = 0; i < count; ++i)
    {
        out.SetItem(i, i < own.GetCount() ? own.GetItem(i) : nullptr);
        SetFlag(outFlags.GetVector()[i], forceUpdate);
    }
    return forceUpdate && count > 0;
}

// Lets callers avoid fetching the incoming collections when the item maps nothing of that kind.
bool HasMappedEntry(const CAggregateFilter::CIndexMap& map) // audio thread
{
    for (std::int32_t i = 0; i < map.GetCount(); ++i)
        if (map[i] >= 0)
            return true;
    return false;
}

// Flags of mapped objects of one kind, as MapObjects reads them.
template <class InFlags>
bool AnyMappedObjectDirty(const CAggregateFilter::CIndexMap& map, std::int32_t count, std::int32_t inCount,
                          const InFlags& inFlags) // audio thread
{
    // These bounds have to match those in MapObjects. If this test were narrower, a block could be
    // skipped although mapping it would have flagged a change.
    for (std::int32_t i = 0; i < count && i < map.GetCount(); ++i)
    {
        const std::int32_t k = map[i];
        if (k >= 0 && k < inCount && k < inFlags.GetCount() && inFlags.GetAt(k).IsDirty())
            return true;
    }
    return false;
}

// A block's sets and parameter list: the framework's own variations are read through
// their concrete types, without virtual calls; any other implementation through the
// interface.
const CFilterProperties& StartOf(const CFilterPropertiesVariations& variations) { return variations.GetStartSet(); }
const CFilterProperties& EndOf(const CFilterPropertiesVariations& variations) { return variations.GetEndSet(); }
const IConstFilterProperties& StartOf(const IConstFilterPropertiesVariations& variations)
{
    return variations.GetStartValues();
}
const IConstFilterProperties& EndOf(const IConstFilterPropertiesVariations& variations)
{
    return variations.GetEndValues();
}

// Writes -1, meaning unmapped, into all entries, so no mapping made for an earlier filter survives
// a resize.
void FillIndexMap(CAggregateFilter::CIndexMap& map, std::int32_t count)
{
    map.SetSize(count);
    for (std::int32_t i = 0; i < count; ++i)
        map[i] = -1;
}

} // namespace

CAggregateFilter::CFilterItem::CFilterItem() = default;

CAggregateFilter::CFilterItem::CFilterItem(const CFilterItem& other)
{
    *this = other;
}

// Gives this item a clone of the source's filter, so the two can process independently. The
// mappers are copied with their pendingChange marks and forceUpdate is copied too, so changes the
// source has not yet passed on are still reported by the copy.
CAggregateFilter::CFilterItem& CAggregateFilter::CFilterItem::operator=(const CFilterItem& other)
{
    if (this == &other)
        return *this;
    activationParam = other.activationParam;
    activationPredicate = other.activationPredicate;
    paramMappers = other.paramMappers;
    customPropertyMap = other.customPropertyMap;
    stringMap = other.stringMap;
    const IFilter* source = other.filter.Get();
    filter.Set(source != nullptr ? source->Clone() : nullptr, 1);
    bypassManager.reset();
    if (other.bypassManager)
    {
        // If this allocation fails the manager stays null, and the activation test then returns
        // early: the item keeps the copied bypassed state and no longer follows its activation
        // parameter.
        bypassManager.reset(new (std::nothrow) CFilterBypassManager(*other.bypassManager));
        // The copied manager must drive this item's clone: the source's filter may run
        // elsewhere or be gone by the time this item processes.
        if (bypassManager)
            bypassManager->SetItem(filter.Get());
    }
    forceUpdate = other.forceUpdate;
    // Copy assignment shares the source's object holders by reference count instead of cloning the
    // objects.
    ownValues = other.ownValues;
    bypassed = other.bypassed;
    processInfoAdjuster = other.processInfoAdjuster;
    return *this;
}

CAggregateFilter::CFilterItem::~CFilterItem() = default;

// Installs a filter and rebuilds everything that depends on its input layout. All mappings are
// dropped, so the caller has to map again afterwards. It fills new holders through InitFromFilter,
// which allocates, so unlike the methods marked for the audio thread it belongs outside
// processing.
void CAggregateFilter::CFilterItem::SetFilter(IFilter* newFilter, bool owned)
{
    filter.Set(newFilter, owned ? 1 : 0);
    // Without a filter all counts go to zero, so a later mapping yields an empty set.
    if (newFilter == nullptr)
    {
        paramMappers.SetSize(0);
        FillIndexMap(stringMap, 0);
        FillIndexMap(customPropertyMap, 0);
        ownValues.SetCounts(0, 0, 0, 0, 0);
        return;
    }

    const ParamsInfo& params = newFilter->GetInputParamsInfo();
    const std::int32_t oldCount = paramMappers.GetCount();
    paramMappers.SetSize(params.GetCount());
    for (std::int32_t i = 0; i < params.GetCount(); ++i)
    {
        // Mappers beyond the old count are reset whole, since resized storage may hold earlier
        // contents. Those below it lose only their mapping and value, and keep the other fields,
        // such as scale.
        if (i >= oldCount)
            paramMappers[i] = CFilterParamMapper{};
        paramMappers[i].aggParam = -1;
        // While aggParam is -1 this value is fed to the filter as it stands, so an unmapped
        // parameter starts at its default. Once mapped, the same field acts as the offset.
        paramMappers[i].value = params.GetAt(i).GetDefaultValue();
    }
    FillIndexMap(stringMap, newFilter->GetInputStringsInfo().GetCount());
    FillIndexMap(customPropertyMap, newFilter->GetInputCustomPropertiesInfo().GetCount());
    ownValues.InitFromFilter(*newFilter);
}

template <class TProperties>
void CAggregateFilter::CFilterItem::RunActivationTestOn(const TProperties& in) // audio thread
{
    // An index of -1 means the item has no activation parameter. Here and in the range check
    // below, returning early leaves the bypass state as it was.
    if (activationParam == -1 || !bypassManager)
        return;
    const auto& values = in.GetParamsValues();
    if (activationParam < 0 || activationParam >= values.GetCount())
        return;
    // The test reads the aggregate's own value, before any scale or offset. Without a predicate,
    // 0.5 keeps the item active and 0.49 bypasses it.
    const double v = values.GetValue(activationParam);
    // A NaN fails the threshold test, so it bypasses.
    bypassed = activationPredicate ? !activationPredicate(v) : !(v >= 0.5);
    bypassManager->SetBypass(bypassed);
}

bool CAggregateFilter::CFilterItem::MapProperties(const IConstFilterProperties& in,
                                                  CFilterProperties& out) // audio thread
{
    return MapPropertiesFrom(in, out);
}

template <class TProperties>
bool CAggregateFilter::CFilterItem::MapPropertiesFrom(const TProperties& in,
                                                      CFilterProperties& out) // audio thread
{
    // Reads only the incoming set, so it does not depend on the mapping below and takes effect
    // even when nothing is flagged.
    RunActivationTestOn(in);

    const IFilter* item = filter.Get();
    const std::int32_t strings = item != nullptr ? item->GetInputStringsInfo().GetCount() : 0;
    const std::int32_t curves = item != nullptr ? item->GetInputCurvesInfo().GetCount() : 0;
    const std::int32_t surfaces = item != nullptr ? item->GetInputSurfacesInfo().GetCount() : 0;
    const std::int32_t customs = item != nullptr ? item->GetInputCustomPropertiesInfo().GetCount() : 0;
    const std::int32_t paramCount = paramMappers.GetCount();
    // Has to come before any write: the loops below index the values and flags by these counts.
    out.SetCounts(paramCount, strings, curves, surfaces, customs);

    bool any = false;
    const auto& inValues = in.GetParamsValues();
    const auto& inFlags = in.GetDirtyFlags(kParamsKind);
    CDynamicParamsValues& outValues = out.GetParamsValues();
    CDirtyFlags& outFlags = out.GetDirtyFlags(kParamsKind);
    for (std::int32_t i = 0; i < paramCount; ++i)
    {
        CFilterParamMapper& mapper = paramMappers[i];
        const std::int32_t k = mapper.aggParam;
        bool dirty;
        // With scale 2 and value 1, an incoming 3 is fed on as 7. A mapped parameter takes its
        // flag from the incoming one or from pendingChange; forceUpdate flags only what the item
        // supplies itself.
        if (k >= 0 && k < inValues.GetCount())
        {
            // No clamping: the item's own range does not limit what it is fed.
            outValues.SetValue(i, inValues.GetValue(k) * mapper.scale + mapper.value);
            dirty = mapper.pendingChange || (k < inFlags.GetCount() && inFlags.GetAt(k).IsDirty());
        }
        else
        {
            outValues.SetValue(i, mapper.value);
            dirty = forceUpdate || mapper.pendingChange;
        }
        SetFlag(outFlags.GetVector()[i], dirty);
        // Reported once: a second mapping of the same mapper flags it only if the incoming value
        // is dirty.
        mapper.pendingChange = false;
        any |= dirty;
    }

    // Most items take no objects at all: a kind the item lacks costs no call.
    if (strings > 0)
        any |= MapObjects(stringMap, out.GetStrings(), out.GetDirtyFlags(kStringsKind), ownValues.GetStrings(),
                          in.GetStrings(), in.GetDirtyFlags(kStringsKind), forceUpdate);
    if (curves > 0)
        any |= ShareOwnObjects(out.GetCurves(), out.GetDirtyFlags(kCurvesKind), ownValues.GetCurves(),
                               forceUpdate);
    if (surfaces > 0)
        any |= ShareOwnObjects(out.GetSurfaces(), out.GetDirtyFlags(kSurfacesKind), ownValues.GetSurfaces(),
                               forceUpdate);
    if (customs > 0)
        any |= MapObjects(customPropertyMap, out.GetCustomProperties(), out.GetDirtyFlags(kCustomPropertiesKind),
                          ownValues.GetCustomProperties(), in.GetCustomProperties(),
                          in.GetDirtyFlags(kCustomPropertiesKind), forceUpdate);
    // Cleared last because the object kinds above still read it.
    forceUpdate = false;
    return any;
}

// A dry run of MapPropertiesFrom that changes nothing. It leaves forceUpdate to the caller and has
// to answer true wherever the mapping would flag a followed value, or the change would be lost
// with the skipped block.
template <class TProperties>
bool CAggregateFilter::CFilterItem::MapsAnyChangeIn(const TProperties& in) const // audio thread
{
    // The incoming collections are only reached for what the item maps.
    bool mapsParams = false;
    for (std::int32_t i = 0; i < paramMappers.GetCount(); ++i)
    {
        if (paramMappers[i].pendingChange)
            return true;
        mapsParams |= paramMappers[i].aggParam >= 0;
    }
    if (mapsParams)
    {
        const std::int32_t inCount = in.GetParamsValues().GetCount();
        const auto& inFlags = in.GetDirtyFlags(kParamsKind);
        // Both limits apply, as in the mapping: an index past the values is not followed, and one
        // past the flags is never dirty.
        const std::int32_t flagCount = std::min(inCount, inFlags.GetCount());
        for (std::int32_t i = 0; i < paramMappers.GetCount(); ++i)
        {
            const std::int32_t k = paramMappers[i].aggParam;
            if (k >= 0 && k < flagCount && inFlags.GetAt(k).IsDirty())
                return true;
        }
    }
    const IFilter* item = filter.Get();
    // Comes after the parameters, which depend only on the mappers; the object counts need the
    // filter.
    if (item == nullptr)
        return false;
    if (HasMappedEntry(stringMap) &&
        AnyMappedObjectDirty(stringMap, item->GetInputStringsInfo().GetCount(), in.GetStrings().GetCount(),
                             in.GetDirtyFlags(kStringsKind)))
        return true;
    return HasMappedEntry(customPropertyMap) &&
           AnyMappedObjectDirty(customPropertyMap, item->GetInputCustomPropertiesInfo().GetCount(),
                                in.GetCustomProperties().GetCount(), in.GetDirtyFlags(kCustomPropertiesKind));
}

template <class TList>
bool CAggregateFilter::CFilterItem::MapsAnyRampIn(const TList& list) const // audio thread
{
    // Looks at the increment after scaling, so a mapper with scale 0 sees no ramp however far the
    // incoming parameter moves.
    for (std::int32_t e = 0; e < VariationCount(list); ++e)
    {
        const auto& entry = VariationAt(list, e);
        for (std::int32_t i = 0; i < paramMappers.GetCount(); ++i)
        {
            const CFilterParamMapper& mapper = paramMappers[i];
            const std::int32_t k = mapper.aggParam;
            // An unmapped parameter, or one beyond the entry, gets a step of 0 in
            // MapVariationsFrom and so cannot ramp here either.
            if (k < 0 || k >= entry.GetCount())
                continue;
            // As the trimming of the mapped list sees it: a NaN step is no ramp.
            const double step = entry.GetValue(k) * mapper.scale;
            if (step != 0.0 && !std::isnan(step))
                return true;
        }
    }
    return false;
}

template <class TVariations>
void CAggregateFilter::CFilterItem::SkipVariationsOf(const TVariations& in,
                                                     CFilterPropertiesVariations& scratch) // audio thread
{
    // The start is tested before the end, the same order as in a mapped block, so the end values
    // decide the bypass state that remains.
    RunActivationTestOn(StartOf(in));
    RunActivationTestOn(EndOf(in));
    // The scratch may still hold the lists of the item mapped before. Only the lists are emptied;
    // the start and end values are left as they were and do not belong to this item.
    for (std::int32_t kind = kParamsKind; kind < kPropertyKindCount; ++kind)
        if (auto& list = scratch.GetVariations(kind).GetVector(); list.GetCount() != 0)
            list.SetSize(0);
}

// A cheaper test than the one in MapVariations: it looks up marks gathered for the whole block
// instead of reading the incoming flags again for each item. True means the block is dealt with,
// activation included. False means only that movement could not be ruled out, and nothing has been
// touched yet.
bool CAggregateFilter::CFilterItem::SkipUnmovedBlock(const IConstFilterPropertiesVariations& in,
                                                     CFilterPropertiesVariations& scratch,
                                                     const CBlockMoves& moves) // audio thread
{
    if (forceUpdate)
        return false;
    for (std::int32_t i = 0; i < paramMappers.GetCount(); ++i)
    {
        const CFilterParamMapper& mapper = paramMappers[i];
        if (mapper.pendingChange)
            return false;
        // An index beyond the gathered marks is not known to stay still.
        const std::int32_t k = mapper.aggParam;
        // With paramCount 4, a mapper on index 2 stops the skip only if mark 2 is set, while one
        // on index 5 stops it regardless.
        if (k >= 0 && (k >= moves.paramCount || moves.params[k] != 0))
            return false;
    }
    // There is a single mark for all objects, so an item mapping any object is not skipped once
    // some object moved, even if it was a different one.
    if (moves.objects && MapsObjects())
        return false;
    if (const CFilterPropertiesVariations* concrete = CFilterPropertiesVariations::AsConcrete(in))
        SkipVariationsOf(*concrete, scratch);
    else
        SkipVariationsOf(in, scratch);
    return true;
}

bool CAggregateFilter::CFilterItem::MapsObjects() const
{
    return HasMappedEntry(stringMap) || HasMappedEntry(customPropertyMap);
}

// Chooses between two instances of the same template, so both routes give the same result; the
// concrete one merely saves virtual calls.
bool CAggregateFilter::CFilterItem::MapVariations(const IConstFilterPropertiesVariations& in,
                                                  CFilterPropertiesVariations& scratch,
                                                  bool checkForMoves) // audio thread
{
    if (const CFilterPropertiesVariations* concrete = CFilterPropertiesVariations::AsConcrete(in))
        return MapVariationsFrom(*concrete, scratch, checkForMoves);
    return MapVariationsFrom(in, scratch, checkForMoves);
}

template <class TVariations>
bool CAggregateFilter::CFilterItem::MapVariationsFrom(const TVariations& in, CFilterPropertiesVariations& scratch,
                                                      bool checkForMoves) // audio thread
{
    const auto& inList = in.GetVariations(kParamsKind);
    // When nothing the item follows moves in this block, the item needs no variations: its
    // values are not mapped and its lists stay empty; its activation still follows the values.
    if (checkForMoves && !forceUpdate && !MapsAnyChangeIn(StartOf(in)) && !MapsAnyChangeIn(EndOf(in)) &&
        !MapsAnyRampIn(inList))
    {
        // False tells the caller that nothing moved. The start and end values in the scratch are
        // not this item's and must not be read.
        SkipVariationsOf(in, scratch);
        return false;
    }

    // The start has to be mapped first: it uses up forceUpdate and the pending changes, so those
    // flags appear in the start set, while the end set carries only incoming ones. Both results
    // are joined, so a change in either counts.
    bool any = MapPropertiesFrom(StartOf(in), scratch.GetStartValues());
    any |= MapPropertiesFrom(EndOf(in), scratch.GetEndValues());

    CVariationList& list = scratch.GetVariations(kParamsKind);
    const std::int32_t entries = VariationCount(inList);
    const std::int32_t paramCount = paramMappers.GetCount();
    // One entry for each incoming one, resized to this item's parameter count, because the scratch
    // may have served an item with another layout.
    list.GetVector().SetSize(entries);
    for (std::int32_t e = 0; e < entries; ++e)
    {
        const auto& inEntry = VariationAt(inList, e);
        CDynamicParamsValues& entry = list.GetVector()[e];
        entry.SetCount(paramCount);
        for (std::int32_t i = 0; i < paramCount; ++i)
        {
            const CFilterParamMapper& mapper = paramMappers[i];
            // With scale 2, an incoming step of 0.25 becomes 0.5, in keeping with start and end
            // values that were scaled the same way. Unmapped parameters hold still with a step of
            // 0.
            const std::int32_t k = mapper.aggParam;
            // The offset does not move, so only the scaled increment passes on.
            const double step = k >= 0 && k < inEntry.GetCount() ? inEntry.GetValue(k) * mapper.scale : 0.0;
            entry.SetValue(i, step);
        }
    }
    // Has to wait until all entries are written, and the result below depends on the count it
    // leaves: a ramp that scaling reduced to nothing should not count as movement.
    CFilterPropertiesVariations::TrimTrailingZeroVariations(list);
    // Only parameters get increments here, so the other kinds are emptied of what an earlier use
    // of the scratch left.
    for (std::int32_t kind = kStringsKind; kind < kPropertyKindCount; ++kind)
        scratch.GetVariations(kind).GetVector().SetSize(0);
    return any || list.GetCount() > 0;
}

} // namespace Corvel::Audio::DSP
