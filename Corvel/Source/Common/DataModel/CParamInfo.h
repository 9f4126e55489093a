#pragma once

#include "DataModel/CLinearPositionMapper.h"
#include "DataModel/CObjectInfo.h"
#include "DataModel/IParamInfo.h"

namespace Corvel::DataModel::Objects {

// The descriptor of a parameter: value type, unit, range, default, value-to-text converter
// and position mapper. No rule ties the numbers: the default is not clamped and the
// minimum may exceed the maximum.
class CParamInfo : public CObjectInfo, public virtual IParamInfo
{
public:
    // A given converter or mapper is taken over (owned). Without a converter the descriptor
    // makes a "{value}" converter with "%.2f" for reals and "%.0f" for the other types;
    // without a mapper it uses its built-in linear mapper over the range.
    explicit CParamInfo(std::int32_t valueType = kParamReal, const char* name = nullptr,
                        const char* unit = nullptr, const char* comment = nullptr,
                        IParamValueToText* converter = nullptr, double minimum = 0.0,
                        double maximum = 0.0, double defaultValue = 0.0,
                        IParamPositionMapper* mapper = nullptr,
                        const Runtime::IClonableNamedObjectsFactory* metadata = nullptr);
    // Converter and mapper become owned clones of the other's.
    CParamInfo(const CParamInfo& other);
    explicit CParamInfo(const IConstParamInfo& other);
    ~CParamInfo() override;

    // Runs CopyFrom (everything, one notification).
    CParamInfo& operator=(const CParamInfo& other);
    CParamInfo& operator=(const IConstParamInfo& other);

    std::int32_t GetValueType() const override;
    const char* GetUnit() const override;
    const IParamValueToText* GetValueToText() const override;
    const IParamPositionMapper* GetPositionMapper() const override;
    double GetMinValue() const override;
    double GetDefaultValue() const override;
    double GetMaxValue() const override;

    void SetValueType(std::int32_t valueType) override;
    void SetUnit(const char* unit) override;
    void SetMinValue(double minimum) override;
    void SetDefaultValue(double value) override;
    void SetMaxValue(double maximum) override;
    void SetValueToText(IParamValueToText* converter, bool owned) override;
    void SetPositionMapper(IParamPositionMapper* mapper, bool owned) override;
    void CopyFrom(const IConstParamInfo& other) override;
    void CopyPropertiesFrom(const IConstParamInfo& other) override;
    using CObjectInfo::CopyFrom;
    using CObjectInfo::CopyPropertiesFrom;

private:
    void CopyParamProperties(const IConstParamInfo& other);

    std::int32_t m_ValueType;
    char* m_pUnit = nullptr;
    double m_Minimum;
    double m_Maximum;
    double m_Default;
    CLinearPositionMapper m_BuiltInMapper;
    Core::TOwnership<IParamValueToText> m_Converter;
    Core::TOwnership<IParamPositionMapper> m_Mapper;
};

} // namespace Corvel::DataModel::Objects
