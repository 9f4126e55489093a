#pragma once

#include "DataModel/IConstParamInfo.h"
#include "DataModel/IParamValueToText.h"

#include <string>

namespace Corvel::Test {

// The text a parameter's descriptor gives for a value, empty when it gives none.
inline std::string ParamValueText(const DataModel::Objects::IConstParamInfo& info, double value)
{
    char* text = nullptr;
    info.GetValueToText()->ValueToText(text, value);
    std::string result = text != nullptr ? text : "";
    delete[] text;
    return result;
}

} // namespace Corvel::Test
