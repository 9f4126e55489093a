/*
 * Keeps a sample matrix, its principal-component analysis and the derived map in step through
 * copying, storing and loading. Rows of the matrix are value sets and columns are variables. After
 * the samples change, the analysis must run before the map is rebuilt from it, which Recompute
 * does in that order. Loading checks the counts and the block length and ends either recomputed or
 * emptied.
 */
#include "AppEngine/CPCADataPropertyValue.h"

#include "Runtime/CObjectsFactory.h"
#include "Runtime/TObjectFactory.h"
#include "Serialization/IReadDataStream.h"
#include "Serialization/IWriteDataStream.h"

#include <cstring>
#include <new>

namespace Corvel::AppEngine::ModelActions
{

namespace
{

using DataModel::Objects::IDynamicPropertyValue;

// Nothing reads the flag; its initialiser registers the factory under the class ID during static
// initialisation.
[[maybe_unused]] const bool s_Registered = Runtime::RegisterObjectFactory(
    CPCADataPropertyValue::kClassID, IDynamicPropertyValue::kInterfaceID,
    &Runtime::TObjectFactory<CPCADataPropertyValue, IDynamicPropertyValue>::GetInstance());

constexpr char kVariablesCount[] = "variables_count";
constexpr char kValuesCount[] = "values_count";
constexpr char kBinaryData[] = "binary_data";

} // namespace

CPCADataPropertyValue::CPCADataPropertyValue() : m_Analysis(0), m_Map(m_Analysis) {}

// The map is built from this object's own analysis, not taken from the other value. m_Analysis is
// declared first, so it is ready when m_Map is constructed from it.
CPCADataPropertyValue::CPCADataPropertyValue(const CPCADataPropertyValue& other)
    : m_Analysis(other.m_Analysis), m_Map(m_Analysis)
{
    m_Map.Update();
}

CPCADataPropertyValue& CPCADataPropertyValue::operator=(const CPCADataPropertyValue& other)
{
    if (this != &other)
    {
        m_Analysis = other.m_Analysis;
        m_Map = Math::CPCAMap(m_Analysis);
        m_Map.Update();
    }
    return *this;
}

IDynamicPropertyValue* CPCADataPropertyValue::Clone() const
{
    try
    {
        return new CPCADataPropertyValue(*this);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

bool CPCADataPropertyValue::Equals(const IDynamicPropertyValue& other) const
{
    const auto* value = Cast(other);
    if (value == nullptr)
        return false;
    const Eigen::MatrixXd& mine = m_Analysis.GetSamples();
    const Eigen::MatrixXd& theirs = value->m_Analysis.GetSamples();
    // Sizes are compared first because Eigen requires equal dimensions for ==.
    return mine.rows() == theirs.rows() && mine.cols() == theirs.cols() && mine == theirs;
}

bool CPCADataPropertyValue::Serialize(Serialization::IWriteDataStream& stream) const
{
    const Eigen::MatrixXd& samples = m_Analysis.GetSamples();
    const std::int64_t variables = samples.cols();
    const std::int64_t values = samples.rows();
    // Eigen keeps the matrix column by column, the stored order.
    const std::uint64_t bytes = static_cast<std::uint64_t>(samples.size()) * sizeof(double);
    bool written = stream.WriteInt64(kVariablesCount, variables);
    // The call stands left of &&, so all three fields are written even after one of them fails.
    written = stream.WriteInt64(kValuesCount, values) && written;
    return stream.WriteData(kBinaryData, samples.data(), bytes) && written;
}

bool CPCADataPropertyValue::DeSerialize(const Serialization::IReadDataStream& stream)
{
    Eigen::MatrixXd& samples = m_Analysis.GetSamples();
    std::int64_t variables = samples.cols();
    std::int64_t values = samples.rows();
    const bool hasVariables = stream.ReadInt64(kVariablesCount, variables);
    const bool hasValues = stream.ReadInt64(kValuesCount, values);
    // Each count is bounded before the product is taken, so the product cannot overflow: at most
    // 1024 * 4194304 = 2^32. With 1024 variables, up to 4096 value sets pass.
    if (variables < 0 || values < 0 || variables > kMaxVariables || values > kMaxElements ||
        variables * values > kMaxElements)
    {
        Empty();
        return false;
    }
    try
    {
        if (hasVariables || hasValues)
            samples.conservativeResize(static_cast<Eigen::Index>(values), static_cast<Eigen::Index>(variables));
        if (variables != 0 && values != 0)
        {
            m_Analysis.AssignVariablesCount(static_cast<std::int32_t>(variables));
            // A shorter or longer block than the counts announce is refused whole, never
            // half read.
            const std::uint64_t expected = static_cast<std::uint64_t>(variables * values) * sizeof(double);
            std::uint64_t size = 0;
            // The first call passes null to learn the size, the second fills the matrix. For 3
            // variables and 5 values both sizes must be 120 bytes.
            if (!stream.ReadBuffer(kBinaryData, nullptr, size) || size != expected ||
                !stream.ReadBuffer(kBinaryData, samples.data(), size) || size != expected)
            {
                Empty();
                return false;
            }
        }
        else
        {
            m_Analysis.Clear();
        }
        // The samples were written through a reference, so the analysis has to be told that its
        // result is stale.
        m_Analysis.SetDirty(true);
        Recompute();
        return true;
    }
    catch (const std::bad_alloc&)
    {
        Empty();
        return false;
    }
}

void CPCADataPropertyValue::Recompute()
{
    m_Analysis.Analyze();
    m_Map = Math::CPCAMap(m_Analysis);
    m_Map.Update();
}

// Used for the refusals in DeSerialize, so that a failed load leaves no partly read samples
// behind.
void CPCADataPropertyValue::Empty()
{
    m_Analysis.Clear();
    m_Analysis.AssignVariablesCount(0);
    m_Map = Math::CPCAMap(m_Analysis);
}

} // namespace Corvel::AppEngine::ModelActions
