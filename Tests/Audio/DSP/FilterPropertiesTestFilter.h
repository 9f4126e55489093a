/*
 * Supplies a fake filter for tests that need input descriptions without a real one. A test fills
 * it through the Add methods, and the getters then expose the five collections as const vectors of
 * description types. Custom properties carry a counting value, which adjusts an integer owned by
 * the test on construction and destruction, so clones that are never freed show up as a count that
 * stays too high.
 */
#pragma once

#include "Containers/IConstVector.h"
#include "Containers/TCollection.h"
#include "DataModel/CCurveInfo.h"
#include "DataModel/CParamInfo.h"
#include "DataModel/CStringInfo.h"
#include "DataModel/CSurfaceInfo.h"
#include "DataModel/IDynamicPropertyValue.h"
#include "Math/CConstantBinaryFunction.h"
#include "Math/CConstantFunction.h"

#include <cstdint>

namespace Corvel::Audio::DSP::TestSupport {

// A custom-property value that counts its live instances, so tests see clones being
// made and freed.
class CCountedPropertyValue : public DataModel::Objects::IDynamicPropertyValue
{
public:
    static constexpr const char* kClassID = "{3B0D3F55-6C1A-4B8E-9F1E-2D7A5C9E0B11}";

    // The live pointer must not be null and has to outlive every instance, because the constructor
    // and the destructor both write through it.
    explicit CCountedPropertyValue(int* live, int value = 0)
        : m_pLive(live), m_Value(value)
    {
        ++*m_pLive;
    }
    // Delegating keeps the count right. A defaulted copy would skip the increment while its
    // destructor still decremented: with one original and one copy, freeing the copy would bring
    // the count to 0 although the original is alive.
    CCountedPropertyValue(const CCountedPropertyValue& other)
        : CCountedPropertyValue(other.m_pLive, other.m_Value)
    {
    }
    ~CCountedPropertyValue() override { --*m_pLive; }

    const void* GetInterface(const char*) const override { return nullptr; }
    void* GetInterface(const char*) override { return nullptr; }
    // The caller owns the returned object; the copy constructor has already counted it.
    IDynamicPropertyValue* Clone() const override { return new CCountedPropertyValue(*this); }
    bool Equals(const IDynamicPropertyValue& other) const override
    {
        // The pointer form of dynamic_cast gives null for a foreign type, so such a value compares
        // unequal and nothing is thrown. The counter pointer plays no part: two values with
        // different counters are equal if their numbers match.
        const auto* counted = dynamic_cast<const CCountedPropertyValue*>(&other);
        return counted != nullptr && counted->m_Value == m_Value;
    }
    const char* GetTypeID() const override { return kClassID; }
    // Nothing is written or read although both calls report success, so DeSerialize leaves the
    // value unchanged.
    bool Serialize(Serialization::IWriteDataStream&) const override { return true; }
    bool DeSerialize(const Serialization::IReadDataStream&) override { return true; }

    int GetValue() const { return m_Value; }

private:
    int* m_pLive;
    int m_Value;
};

// The least a custom-property description offers a property set: its default value.
class CTestCustomPropertyInfo
{
public:
    // The default value is a live instance too. Adding two custom properties raises the count by 2
    // before anything is cloned, and tests must allow for that baseline.
    CTestCustomPropertyInfo(int* live, int value)
        : m_Default(live, value)
    {
    }
    const DataModel::Objects::IDynamicPropertyValue& GetDefaultValue() const { return m_Default; }

private:
    CCountedPropertyValue m_Default;
};

// A stand-in for a filter's five input-description getters.
class CTestFilter
{
public:
    void AddParam(double defaultValue)
    {
        m_Params.Add(new DataModel::Objects::CParamInfo(DataModel::Objects::kParamReal, "Param", nullptr, nullptr,
                                                        nullptr, -10.0, 10.0, defaultValue));
    }
    void AddString(const char* defaultText)
    {
        m_Strings.Add(new DataModel::Objects::CStringInfo("String", nullptr, defaultText));
    }
    void AddCurve(double defaultValue)
    {
        // One default-constructed description serves for both axis arguments; the constant
        // function carries the value under test.
        DataModel::Objects::CParamInfo axis;
        Math::CConstantFunction function(defaultValue);
        m_Curves.Add(new DataModel::Objects::CCurveInfo("Curve", nullptr, axis, axis, &function));
    }
    void AddSurface(double defaultValue)
    {
        auto* info = new DataModel::Objects::CSurfaceInfo("Surface");
        info->SetDefaultFunction(Math::CConstantBinaryFunction(defaultValue));
        m_Surfaces.Add(info);
    }
    void AddCustomProperty(int* live, int value) { m_CustomProperties.Add(new CTestCustomPropertyInfo(live, value)); }

    const Containers::IConstVector<DataModel::Objects::IConstParamInfo>& GetInputParamsInfo() const { return m_Params; }
    const Containers::IConstVector<DataModel::Objects::IConstStringInfo>& GetInputStringsInfo() const
    {
        return m_Strings;
    }
    const Containers::IConstVector<DataModel::Objects::IConstCurveInfo>& GetInputCurvesInfo() const { return m_Curves; }
    const Containers::IConstVector<DataModel::Objects::IConstSurfaceInfo>& GetInputSurfacesInfo() const
    {
        return m_Surfaces;
    }
    const Containers::IConstVector<CTestCustomPropertyInfo>& GetInputCustomPropertiesInfo() const
    {
        return m_CustomProperties;
    }

private:
    // The first argument is the stored class and the second the element type seen by readers. The
    // second must match the getter's IConstVector argument, or the return would not convert.
    CoreUtilities::TCollection<DataModel::Objects::CParamInfo, DataModel::Objects::IConstParamInfo> m_Params;
    CoreUtilities::TCollection<DataModel::Objects::CStringInfo, DataModel::Objects::IConstStringInfo> m_Strings;
    CoreUtilities::TCollection<DataModel::Objects::CCurveInfo, DataModel::Objects::IConstCurveInfo> m_Curves;
    CoreUtilities::TCollection<DataModel::Objects::CSurfaceInfo, DataModel::Objects::IConstSurfaceInfo> m_Surfaces;
    // This description has no separate interface, so the class stands for both arguments.
    CoreUtilities::TCollection<CTestCustomPropertyInfo, CTestCustomPropertyInfo> m_CustomProperties;
};

} // namespace Corvel::Audio::DSP::TestSupport
