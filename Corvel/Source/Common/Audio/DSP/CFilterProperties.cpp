/*
 * Keeps a filter's input values and their change flags in step. SetCounts is the one place here
 * that resizes, and it makes each flag list as long as its collection, which the copying code
 * relies on when it indexes both. Change flags gather in a set through CopyDirtyValuesFrom until
 * ClearDirty resets them. The factory functions at the end make the reference-counted holders with
 * which InitFromFilter fills a set.
 */
#include "Audio/DSP/CFilterProperties.h"

#include <algorithm>
#include <new>

namespace Corvel::Audio::DSP {

namespace {

void ResizeFlags(CDirtyFlags& flags, std::int32_t count)
{
    const std::int32_t oldCount = flags.GetCount();
    if (oldCount == count)
        return;
    flags.GetVector().SetSize(count, false);
    // Storage kept from a larger count still holds old states.
    Core::CDirty* const states = flags.GetVector().GetData();
    // Growing from 2 to 5 clears flags 2, 3 and 4 and leaves 0 and 1 alone; shrinking clears
    // nothing.
    for (std::int32_t i = oldCount; i < flags.GetCount(); ++i)
        states[i].ClearDirty();
}

// Holders kept at an unchanged count; Resize would walk them for nothing.
template <class Items>
void ResizeItems(Items& items, std::int32_t count)
{
    // A negative request is compared as 0, so it does not resize a collection that is already
    // empty.
    if (items.GetCount() != std::max(count, 0))
        items.Resize(count, false);
}

template <class Items, class SourceItems>
bool CopyDirtyItems(Items& items, CDirtyFlags& flags, const SourceItems& sourceItems,
                    const Containers::IConstVector<Core::IDirty>& sourceFlags) // audio thread
{
    // Stops at the shortest of the three, so sets laid out for different filters can be combined
    // without reading past either.
    const std::int32_t count = std::min({items.GetCount(), sourceItems.GetCount(), sourceFlags.GetCount()});
    bool taken = false;
    for (std::int32_t i = 0; i < count; ++i)
    {
        if (!sourceFlags.GetAt(i).IsDirty())
            continue;
        items.SetValue(i, sourceItems.GetValue(i));
        // Flags are only added here. An entry already dirty stays so when the source's is clean,
        // so successive copies accumulate until ClearDirty.
        flags.GetVector()[i].SetDirty();
        taken = true;
    }
    return taken;
}

// Turns running out of memory into null. As the function is noexcept, any other exception from
// make ends the program.
template <class Item, class Make>
Item* MakeItem(Make make) noexcept
{
    try
    {
        return make();
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

template <class Item, class Holder, class Object>
Item* MakeOwningItem(Object* object) noexcept
{
    // A default that could not be cloned arrives as null and yields no holder, since a holder
    // gives its value out by reference and needs an object behind it.
    if (object == nullptr)
        return nullptr;
    Item* item = MakeItem<Item>([object] { return new Holder(object); });
    // Ownership passes in with the call, so on failure the object has to be deleted here; the
    // caller keeps no duty to free it.
    if (item == nullptr)
        delete object;
    return item;
}

} // namespace

CFilterProperties::CFilterProperties() = default;

CFilterProperties::CFilterProperties(const CFilterProperties& other) = default;

CFilterProperties& CFilterProperties::operator=(const CFilterProperties& other)
{
    if (this != &other)
    {
        m_ParamsValues = other.m_ParamsValues;
        m_Strings = other.m_Strings;
        m_Curves = other.m_Curves;
        m_Surfaces = other.m_Surfaces;
        m_CustomProperties = other.m_CustomProperties;
        for (std::int32_t kind = 0; kind < kPropertyKindCount; ++kind)
            m_DirtyFlags[kind] = other.m_DirtyFlags[kind];
    }
    return *this;
}

CFilterProperties::~CFilterProperties() = default;

void CFilterProperties::SetCounts(std::int32_t params, std::int32_t strings, std::int32_t curves,
                                  std::int32_t surfaces, std::int32_t customProperties)
{
    // An aggregate resizes its scratch set for every item it maps: only the kinds whose
    // count differs from the last item's are touched.
    if (m_ParamsValues.GetCount() != std::max(params, 0))
        m_ParamsValues.SetCount(params);
    ResizeItems(m_Strings, strings);
    ResizeItems(m_Curves, curves);
    ResizeItems(m_Surfaces, surfaces);
    ResizeItems(m_CustomProperties, customProperties);
    // Sized from what the collections ended up with, not from the arguments, so flags and entries
    // agree even if a requested count was negative.
    ResizeFlags(m_DirtyFlags[kParamsKind], m_ParamsValues.GetCount());
    ResizeFlags(m_DirtyFlags[kStringsKind], m_Strings.GetCount());
    ResizeFlags(m_DirtyFlags[kCurvesKind], m_Curves.GetCount());
    ResizeFlags(m_DirtyFlags[kSurfacesKind], m_Surfaces.GetCount());
    ResizeFlags(m_DirtyFlags[kCustomPropertiesKind], m_CustomProperties.GetCount());
}

// Where this set holds the last reference, the value is freed during this call, on the calling
// thread. The counts stay, so the set can be refilled without resizing.
void CFilterProperties::ReleaseObjects() // audio thread
{
    m_Strings.ReleaseAll();
    m_Curves.ReleaseAll();
    m_Surfaces.ReleaseAll();
    m_CustomProperties.ReleaseAll();
}

bool CFilterProperties::CopyDirtyValuesFrom(const IConstFilterProperties& source) // audio thread
{
    const Containers::IConstValueVector<double>& sourceValues = source.GetParamsValues();
    const Containers::IConstVector<Core::IDirty>& sourceFlags = source.GetDirtyFlags(kParamsKind);
    CDirtyFlags& flags = m_DirtyFlags[kParamsKind];
    // If this set has 4 parameters and the source has 6 with flags 1 and 5 set, only parameter 1
    // is taken and index 5 is ignored.
    const std::int32_t count = std::min({m_ParamsValues.GetCount(), sourceValues.GetCount(), sourceFlags.GetCount()});
    bool taken = false;
    for (std::int32_t i = 0; i < count; ++i)
    {
        if (!sourceFlags.GetAt(i).IsDirty())
            continue;
        m_ParamsValues.SetValue(i, sourceValues.GetValue(i));
        flags.GetVector()[i].SetDirty();
        taken = true;
    }
    // The joined result keeps every kind running: each call is made even when an earlier kind has
    // already taken something.
    taken |= CopyDirtyItems(m_Strings, m_DirtyFlags[kStringsKind], source.GetStrings(),
                            source.GetDirtyFlags(kStringsKind));
    taken |= CopyDirtyItems(m_Curves, m_DirtyFlags[kCurvesKind], source.GetCurves(),
                            source.GetDirtyFlags(kCurvesKind));
    taken |= CopyDirtyItems(m_Surfaces, m_DirtyFlags[kSurfacesKind], source.GetSurfaces(),
                            source.GetDirtyFlags(kSurfacesKind));
    taken |= CopyDirtyItems(m_CustomProperties, m_DirtyFlags[kCustomPropertiesKind],
                            source.GetCustomProperties(), source.GetDirtyFlags(kCustomPropertiesKind));
    return taken;
}

void CFilterProperties::ClearDirty() // audio thread
{
    for (CDirtyFlags& flags : m_DirtyFlags)
    {
        Core::CDirty* const states = flags.GetVector().GetData();
        for (std::int32_t i = 0, count = flags.GetCount(); i < count; ++i)
            states[i].ClearDirty();
    }
}

// InitFromFilter ends with this, even when some holders could not be made, so the next reader sees
// all entries as changed and takes up the defaults.
void CFilterProperties::SetAllDirty()
{
    for (CDirtyFlags& flags : m_DirtyFlags)
        for (std::int32_t i = 0; i < flags.GetCount(); ++i)
            flags.GetVector()[i].SetDirty();
}

bool CFilterProperties::AnyDirty(const IConstFilterProperties& properties) // audio thread
{
    for (std::int32_t kind = 0; kind < kPropertyKindCount; ++kind)
        if (AnyDirty(properties, kind))
            return true;
    return false;
}

bool CFilterProperties::AnyDirty(const IConstFilterProperties& properties, std::int32_t kind) // audio thread
{
    // GetDirtyFlags of this class indexes its array without a check, so the range has to be tested
    // before the call.
    if (kind < 0 || kind >= kPropertyKindCount)
        return false;
    const Containers::IConstVector<Core::IDirty>& flags = properties.GetDirtyFlags(kind);
    for (std::int32_t i = 0; i < flags.GetCount(); ++i)
        if (flags.GetAt(i).IsDirty())
            return true;
    return false;
}

// Takes over no object, so unlike the three functions below it has nothing to delete when memory
// runs out.
IStringItem* CFilterProperties::CreateStringItem(const char* text)
{
    return MakeItem<IStringItem>([text] { return new CStringItem(text); });
}

ICurveItem* CFilterProperties::CreateCurveItem(Math::IFunction* function)
{
    return MakeOwningItem<ICurveItem, CCurveItem>(function);
}

ISurfaceItem* CFilterProperties::CreateSurfaceItem(Math::IBinaryFunction* function)
{
    return MakeOwningItem<ISurfaceItem, CSurfaceItem>(function);
}

ICustomPropertyItem* CFilterProperties::CreateCustomPropertyItem(DataModel::Objects::IDynamicPropertyValue* value)
{
    return MakeOwningItem<ICustomPropertyItem, CCustomPropertyItem>(value);
}

} // namespace Corvel::Audio::DSP
