#include "DataModel/CParamInfo.h"

#include "Core/StringHelpers.h"
#include "DataModel/CParamValueToText.h"

#include <cmath>
#include <new>

namespace Corvel::Runtime {

const char* TTypeInfo<DataModel::Objects::IConstParamInfo>::GetID()
{
    return "{DFBF1DCC-A091-49ea-A2A0-6A347FDEB201}";
}

const char* TTypeInfo<DataModel::Objects::IConstParamInfo>::GetName() { return "IConstParamInfo"; }

} // namespace Corvel::Runtime

namespace Corvel::DataModel::Objects {

namespace {

const char* DefaultFormatOf(std::int32_t valueType)
{
    return valueType == kParamReal || valueType > kParamBinary ? "%.2f" : "%.0f";
}

// Shared stand-ins for when a converter cannot be allocated: readers call the converter
// without a test, so it must never be null.
IParamValueToText* FallbackConverter(std::int32_t valueType)
{
    static CParamValueToText real("%.2f", false);
    static CParamValueToText whole("%.0f", false);
    return valueType == kParamReal || valueType > kParamBinary ? &real : &whole;
}

// A NaN on either side counts as no change, so a NaN is never stored.
bool Changes(double stored, double value)
{
    return !std::isnan(stored) && !std::isnan(value) && stored != value;
}

} // namespace

CParamInfo::CParamInfo(std::int32_t valueType, const char* name, const char* unit, const char* comment,
                       IParamValueToText* converter, double minimum, double maximum, double defaultValue,
                       IParamPositionMapper* mapper, const Runtime::IClonableNamedObjectsFactory* metadata)
    : CObjectInfo(name, comment, metadata)
    , m_ValueType(valueType)
    , m_pUnit(Core::DuplicateString(unit))
    , m_Minimum(minimum)
    , m_Maximum(maximum)
    , m_Default(defaultValue)
    , m_BuiltInMapper(valueType, minimum, maximum)
{
    if (converter != nullptr)
        m_Converter.Set(converter, 1);
    else
        m_Converter.Set(new (std::nothrow) CParamValueToText(DefaultFormatOf(valueType), false, "{value}"), 1);
    if (m_Converter.Get() == nullptr)
        m_Converter.Set(FallbackConverter(valueType), 0);
    if (mapper != nullptr)
        m_Mapper.Set(mapper, 1);
    else
        m_Mapper.Set(&m_BuiltInMapper, 0);
}

CParamInfo::CParamInfo(const CParamInfo& other)
    : IConstObjectInfo()
    , IObjectInfo()
    , IConstParamInfo()
    , IParamInfo()
    , CObjectInfo(other)
    , m_ValueType(other.m_ValueType)
    , m_pUnit(Core::DuplicateString(other.m_pUnit))
    , m_Minimum(other.m_Minimum)
    , m_Maximum(other.m_Maximum)
    , m_Default(other.m_Default)
    , m_BuiltInMapper(other.m_BuiltInMapper)
    , m_Converter(nullptr, 0)
    , m_Mapper(&m_BuiltInMapper, 0)
{
    m_Converter.Set(FallbackConverter(m_ValueType), 0);
    CopyParamProperties(other);
}

CParamInfo::CParamInfo(const IConstParamInfo& other)
    : CObjectInfo(static_cast<const IConstObjectInfo&>(other))
    , m_ValueType(other.GetValueType())
    , m_pUnit(Core::DuplicateString(other.GetUnit()))
    , m_Minimum(other.GetMinValue())
    , m_Maximum(other.GetMaxValue())
    , m_Default(other.GetDefaultValue())
    , m_BuiltInMapper(other.GetValueType(), other.GetMinValue(), other.GetMaxValue())
    , m_Converter(nullptr, 0)
    , m_Mapper(&m_BuiltInMapper, 0)
{
    m_Converter.Set(FallbackConverter(m_ValueType), 0);
    CopyParamProperties(other);
}

CParamInfo::~CParamInfo()
{
    m_Converter.Release();
    m_Mapper.Release();
    delete[] m_pUnit;
}

CParamInfo& CParamInfo::operator=(const CParamInfo& other)
{
    CopyFrom(static_cast<const IConstParamInfo&>(other));
    return *this;
}

CParamInfo& CParamInfo::operator=(const IConstParamInfo& other)
{
    CopyFrom(other);
    return *this;
}

std::int32_t CParamInfo::GetValueType() const { return m_ValueType; }

const char* CParamInfo::GetUnit() const { return Core::NonNullString(m_pUnit); }

const IParamValueToText* CParamInfo::GetValueToText() const { return m_Converter.Get(); }

const IParamPositionMapper* CParamInfo::GetPositionMapper() const { return m_Mapper.Get(); }

double CParamInfo::GetMinValue() const { return m_Minimum; }

double CParamInfo::GetDefaultValue() const { return m_Default; }

double CParamInfo::GetMaxValue() const { return m_Maximum; }

void CParamInfo::SetValueType(std::int32_t valueType)
{
    if (valueType == m_ValueType)
        return;
    m_ValueType = valueType;
    m_BuiltInMapper.SetValueType(valueType);
    NotifyChanged();
}

void CParamInfo::SetUnit(const char* unit)
{
    Core::ReplaceOwnedString(m_pUnit, unit);
    NotifyChanged();
}

void CParamInfo::SetMinValue(double minimum)
{
    if (!Changes(m_Minimum, minimum))
        return;
    m_Minimum = minimum;
    m_BuiltInMapper.SetMinValue(minimum);
    NotifyChanged();
}

void CParamInfo::SetDefaultValue(double value)
{
    if (!Changes(m_Default, value))
        return;
    m_Default = value;
    NotifyChanged();
}

void CParamInfo::SetMaxValue(double maximum)
{
    if (!Changes(m_Maximum, maximum))
        return;
    m_Maximum = maximum;
    m_BuiltInMapper.SetMaxValue(maximum);
    NotifyChanged();
}

void CParamInfo::SetValueToText(IParamValueToText* converter, bool owned)
{
    if (converter == nullptr)
        return;
    m_Converter.Set(converter, owned ? 1 : 0);
    NotifyChanged();
}

void CParamInfo::SetPositionMapper(IParamPositionMapper* mapper, bool owned)
{
    if (mapper == nullptr)
        return;
    m_Mapper.Set(mapper, owned ? 1 : 0);
    NotifyChanged();
}

void CParamInfo::CopyFrom(const IConstParamInfo& other)
{
    CopyInfoFrom(other);
    CopyParamProperties(other);
    NotifyChanged();
}

void CParamInfo::CopyPropertiesFrom(const IConstParamInfo& other)
{
    CopyTextsFrom(other);
    CopyParamProperties(other);
    NotifyChanged();
}

void CParamInfo::CopyParamProperties(const IConstParamInfo& other)
{
    m_Default = other.GetDefaultValue();
    m_Maximum = other.GetMaxValue();
    m_Minimum = other.GetMinValue();
    m_ValueType = other.GetValueType();
    m_BuiltInMapper.SetMaxValue(m_Maximum);
    m_BuiltInMapper.SetMinValue(m_Minimum);
    m_BuiltInMapper.SetValueType(m_ValueType);
    Core::ReplaceOwnedString(m_pUnit, other.GetUnit());

    // Cloned before the current ones go: the other may be this descriptor.
    if (const IParamValueToText* converter = other.GetValueToText())
    {
        if (IParamValueToText* clone = converter->Clone())
            m_Converter.Set(clone, 1);
    }
    IParamPositionMapper* mapper = nullptr;
    if (const IParamPositionMapper* source = other.GetPositionMapper())
        mapper = source->Clone();
    if (mapper != nullptr)
        m_Mapper.Set(mapper, 1);
    else
        m_Mapper.Set(&m_BuiltInMapper, 0);
}

} // namespace Corvel::DataModel::Objects
