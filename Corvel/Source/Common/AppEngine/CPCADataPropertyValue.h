#pragma once

#include "DataModel/TOwnClassPropertyValue.h"
#include "Math/CPCAMap.h"
#include "Math/CPCAnalysis.h"
#include "Runtime/TTypeInfo.h"

#include <cstdint>

namespace Corvel::AppEngine::ModelActions
{

// The value of a custom property that holds a principal-component analysis of value
// sets and its map on the plane of the two main components. Only the samples are
// stored: a copy or a value read back recomputes the analysis and rebuilds its map.
class CPCADataPropertyValue : public DataModel::Objects::TOwnClassPropertyValue<CPCADataPropertyValue>
{
public:
    static constexpr const char* kClassID = "{8A0BC79F-ADAB-4435-9537-FBEF9CBB138C}";
    // Stored values beyond these are refused: they come from presets and the clipboard,
    // and the analysis costs the square of the variables.
    static constexpr std::int64_t kMaxVariables = 1024;
    static constexpr std::int64_t kMaxElements = std::int64_t{1} << 22;

    CPCADataPropertyValue();
    CPCADataPropertyValue(const CPCADataPropertyValue& other);
    CPCADataPropertyValue& operator=(const CPCADataPropertyValue& other);
    ~CPCADataPropertyValue() override = default;

    IDynamicPropertyValue* Clone() const override;
    // Same sample matrix, element for element.
    bool Equals(const IDynamicPropertyValue& other) const override;
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    // False, with the value emptied, for negative or oversized counts and for sample
    // data whose length does not match them.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    Math::CPCAnalysis& GetAnalysis() { return m_Analysis; }
    const Math::CPCAnalysis& GetAnalysis() const { return m_Analysis; }
    const Math::CPCAMap& GetMap() const { return m_Map; }
    // Analyses the samples when they changed and rebuilds the map from the result.
    void Recompute();

private:
    void Empty();

    Math::CPCAnalysis m_Analysis;
    Math::CPCAMap m_Map;
};

} // namespace Corvel::AppEngine::ModelActions

namespace Corvel::Runtime
{

template <>
struct TTypeInfo<AppEngine::ModelActions::CPCADataPropertyValue>
{
    static const char* GetID() { return AppEngine::ModelActions::CPCADataPropertyValue::kClassID; }
    static const char* GetName() { return "AppEngine::ModelActions::CPCADataPropertyValue"; }
};

} // namespace Corvel::Runtime
