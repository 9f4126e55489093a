#include "AppEngine/ExposedPropertyWrappers.h"

#include "DataModel/CEnumToText.h"
#include "DataModel/CParamValueToText.h"

#include <new>

namespace Corvel::AppEngine
{

std::string PropertyPath(const char* identifier, const char* property)
{
    if (identifier == nullptr || *identifier == '\0' || property == nullptr)
        return std::string();
    return std::string(identifier) + "." + property;
}

void MakeSwitchPropertyInfo(DataModel::Objects::CParamInfo& info, const char* texts, bool current)
{
    info.SetValueType(DataModel::Objects::kParamBoolean);
    info.SetMinValue(0.0);
    info.SetMaxValue(1.0);
    info.SetDefaultValue(current ? 1.0 : 0.0);
    if (auto* converter = new (std::nothrow) DataModel::Objects::CEnumToText(texts != nullptr ? texts : "", 0))
        info.SetValueToText(converter, true);
}

void MakeIntegerPropertyInfo(DataModel::Objects::CParamInfo& info, double min, double max, double current,
                             const char* unit)
{
    info.SetValueType(DataModel::Objects::kParamInteger);
    info.SetMinValue(min);
    info.SetMaxValue(max);
    info.SetDefaultValue(current);
    info.SetUnit(unit);
    if (auto* converter = new (std::nothrow) DataModel::Objects::CParamValueToText("%.0f", false, "{value}"))
        info.SetValueToText(converter, true);
}

} // namespace Corvel::AppEngine
