#include "DataModel/LinkModeParams.h"

#include <new>

#include "DataModel/CEnumToText.h"

namespace Corvel::DataModel::Objects
{

namespace
{

template <class Param, class Host> Param* NewModeParam(Host& host, const char* name)
{
    auto* param = new (std::nothrow) Param(&host, &Host::IsRelative, &Host::SetRelative);
    if (param != nullptr)
        MakeLinkModeInfo(param->GetInfo(), name, host.IsRelative());
    return param;
}

} // namespace

void MakeLinkModeInfo(CParamInfo& info, const char* name, bool diff)
{
    info.SetValueType(kParamBoolean);
    info.SetName(name);
    info.SetMinValue(0.0);
    info.SetMaxValue(1.0);
    info.SetDefaultValue(diff ? 1.0 : 0.0);
    if (auto* texts = new (std::nothrow) CEnumToText("normal;diff", 0))
        info.SetValueToText(texts, true);
}

CCaptureParamLinkModeParam* NewLinkModeParam(CCaptureParamLink& link, const char* name)
{
    return NewModeParam<CCaptureParamLinkModeParam>(link, name);
}

CCaptureParamConnectionModeParam* NewLinkModeParam(CCaptureParamConnection& connection, const char* name)
{
    return NewModeParam<CCaptureParamConnectionModeParam>(connection, name);
}

} // namespace Corvel::DataModel::Objects
