#pragma once

#include "Audio/DSP/CDynamicParamsValues.h"
#include "Audio/DSP/IFilterProperties.h"
#include "Containers/IVector.h"
#include "Containers/TDynamicCollection.h"
#include "Core/CCharString.h"
#include "Core/CDirty.h"
#include "Core/MTRefCountItem.h"
#include "Core/OwnedPtr.h"
#include "Core/TRefCountItemValueVector.h"
#include "DataModel/IDynamicPropertyValue.h"
#include "Math/IBinaryFunction.h"
#include "Math/IFunction.h"

#include <cstdint>

namespace Corvel::Audio::DSP {

// The holders that carry values of the kinds 1 to 4 between threads: atomic counts,
// the last release frees the value on the thread that makes it.
using CStringItem = Core::MTRefCountItem<const char*, Core::CCharString>;
using CCurveItem = Core::MTRefCountItem<const Math::IFunction&, Core::OwnedPtr<Math::IFunction>>;
using CSurfaceItem = Core::MTRefCountItem<const Math::IBinaryFunction&, Core::OwnedPtr<Math::IBinaryFunction>>;
using CCustomPropertyItem = Core::MTRefCountItem<const DataModel::Objects::IDynamicPropertyValue&,
                                                 Core::OwnedPtr<DataModel::Objects::IDynamicPropertyValue>>;

using CStringItems = Core::TRefCountItemValueVector<const char*>;
using CCurveItems = Core::TRefCountItemValueVector<const Math::IFunction&>;
using CSurfaceItems = Core::TRefCountItemValueVector<const Math::IBinaryFunction&>;
using CCustomPropertyItems = Core::TRefCountItemValueVector<const DataModel::Objects::IDynamicPropertyValue&>;

// The change flags of one kind. Final, so that code holding the collection tests and sets
// a flag without a virtual call.
class CDirtyFlags final
    : public CoreUtilities::TDynamicCollection<Core::CDirty, Core::IDirty, Containers::IVector<Core::IDirty>>
{
public:
    std::int32_t GetCount() const override { return GetVector().GetCount(); }                    // audio thread
    const Core::CDirty& GetAt(std::int32_t index) const override { return GetVector()[index]; }  // audio thread
    Core::CDirty& GetAt(std::int32_t index) override { return GetVector()[index]; }              // audio thread
};

// A filter's input values of all five kinds with their change flags. No lock: one
// thread uses a set at a time; only the items' reference counts cross threads.
// Operations that take a filter accept any type with the five input-description
// getters of the filter interface. Once a set has reached a filter's counts, nothing
// but InitFromFilter and copy assignment allocates.
class CFilterProperties final : public virtual IFilterProperties
{
public:
    CFilterProperties();
    CFilterProperties(const CFilterProperties& other);
    // Shares the other's items (one more reference each) and copies values and flags.
    CFilterProperties& operator=(const CFilterProperties& other);
    ~CFilterProperties() override;

    // Counts follow the filter's description counts. Existing values, items and flags
    // stay; new values read 0, new entries are empty, new flags clear; storage only grows.
    template <class TFilter>
    void SetSizeFromFilter(const TFilter& filter);
    void SetCounts(std::int32_t params, std::int32_t strings, std::int32_t curves, std::int32_t surfaces,
                   std::int32_t customProperties);

    // Sizes as SetSizeFromFilter, fills every entry with the descriptions' defaults (new
    // holders with one reference, the set's) and sets every flag. False when memory ran
    // out: the entries that could not be made are left empty.
    template <class TFilter>
    bool InitFromFilter(const TFilter& filter);

    // Empties every entry of the kinds 1 to 4; counts, parameter values and flags stay.
    void ReleaseObjects(); // audio thread
    // Takes each value whose flag is set in the source, for the indexes both sets have,
    // and sets its flag here. True when a value was taken.
    bool CopyDirtyValuesFrom(const IConstFilterProperties& source); // audio thread
    void ClearDirty(); // audio thread
    static bool AnyDirty(const IConstFilterProperties& properties); // audio thread
    // A kind index outside 0 to 4 answers false.
    static bool AnyDirty(const IConstFilterProperties& properties, std::int32_t kind); // audio thread

    // Inline, so that code holding the concrete set reaches its collections without a call.
    const CDynamicParamsValues& GetParamsValues() const override { return m_ParamsValues; }        // audio thread
    const CStringItems& GetStrings() const override { return m_Strings; }                          // audio thread
    const CCurveItems& GetCurves() const override { return m_Curves; }                             // audio thread
    const CSurfaceItems& GetSurfaces() const override { return m_Surfaces; }                       // audio thread
    const CCustomPropertyItems& GetCustomProperties() const override { return m_CustomProperties; } // audio thread
    const CDirtyFlags& GetDirtyFlags(std::int32_t kind) const override { return m_DirtyFlags[kind]; } // audio thread
    CDynamicParamsValues& GetParamsValues() override { return m_ParamsValues; }                    // audio thread
    CStringItems& GetStrings() override { return m_Strings; }                                      // audio thread
    CCurveItems& GetCurves() override { return m_Curves; }                                         // audio thread
    CSurfaceItems& GetSurfaces() override { return m_Surfaces; }                                   // audio thread
    CCustomPropertyItems& GetCustomProperties() override { return m_CustomProperties; }            // audio thread
    CDirtyFlags& GetDirtyFlags(std::int32_t kind) override { return m_DirtyFlags[kind]; }          // audio thread

    // New holders with one reference, the caller's; null when memory ran out. The
    // object holders take over the given object (deleting it on failure).
    static IStringItem* CreateStringItem(const char* text);
    static ICurveItem* CreateCurveItem(Math::IFunction* function);
    static ISurfaceItem* CreateSurfaceItem(Math::IBinaryFunction* function);
    static ICustomPropertyItem* CreateCustomPropertyItem(DataModel::Objects::IDynamicPropertyValue* value);

private:
    void SetAllDirty();

    // Descriptions hand their default out by reference or by pointer.
    template <class Object>
    static auto CloneDefault(const Object& object) -> decltype(object.Clone())
    {
        return object.Clone();
    }
    template <class Object>
    static auto CloneDefault(const Object* object) -> decltype(object->Clone())
    {
        return object != nullptr ? object->Clone() : nullptr;
    }

    template <class Items, class Infos, class Make>
    static bool FillItems(Items& items, const Infos& infos, Make make)
    {
        bool complete = true;
        for (std::int32_t i = 0; i < items.GetCount(); ++i)
        {
            auto* item = make(infos.GetAt(i));
            items.SetItem(i, item);
            if (item != nullptr)
                item->Release();
            else
                complete = false;
        }
        return complete;
    }

    CDynamicParamsValues m_ParamsValues;
    CStringItems m_Strings;
    CCurveItems m_Curves;
    CSurfaceItems m_Surfaces;
    CCustomPropertyItems m_CustomProperties;
    CDirtyFlags m_DirtyFlags[kPropertyKindCount];
};

template <class TFilter>
void CFilterProperties::SetSizeFromFilter(const TFilter& filter)
{
    SetCounts(filter.GetInputParamsInfo().GetCount(), filter.GetInputStringsInfo().GetCount(),
              filter.GetInputCurvesInfo().GetCount(), filter.GetInputSurfacesInfo().GetCount(),
              filter.GetInputCustomPropertiesInfo().GetCount());
}

template <class TFilter>
bool CFilterProperties::InitFromFilter(const TFilter& filter)
{
    SetSizeFromFilter(filter);
    const auto& params = filter.GetInputParamsInfo();
    for (std::int32_t i = 0; i < m_ParamsValues.GetCount(); ++i)
        m_ParamsValues.SetValue(i, params.GetAt(i).GetDefaultValue());
    bool complete = FillItems(m_Strings, filter.GetInputStringsInfo(),
                              [](const auto& info) { return CreateStringItem(info.GetDefaultText()); });
    complete &= FillItems(m_Curves, filter.GetInputCurvesInfo(), [](const auto& info) {
        return CreateCurveItem(CloneDefault(info.GetDefaultFunction()));
    });
    complete &= FillItems(m_Surfaces, filter.GetInputSurfacesInfo(), [](const auto& info) {
        return CreateSurfaceItem(CloneDefault(info.GetDefaultFunction()));
    });
    complete &= FillItems(m_CustomProperties, filter.GetInputCustomPropertiesInfo(), [](const auto& info) {
        return CreateCustomPropertyItem(CloneDefault(info.GetDefaultValue()));
    });
    SetAllDirty();
    return complete;
}

} // namespace Corvel::Audio::DSP
