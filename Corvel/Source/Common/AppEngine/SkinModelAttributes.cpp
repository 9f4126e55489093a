#include "AppEngine/SkinModelAttributes.h"

#include "Core/IConstNamedAttributes.h"
#include "DataModel/ResponseCurves.h"

#include <cstring>

namespace Corvel::AppEngine
{

std::int32_t ReadResponseCurve(const Containers::IConstNamedAttributes& attributes, const char* name)
{
    return DataModel::Objects::GetResponseCurveIndex(attributes.GetValue(name));
}

std::int32_t ReadParamValueType(const Containers::IConstNamedAttributes& attributes, const char* name,
                                std::int32_t defaultType)
{
    const char* text = attributes.GetValue(name);
    if (text == nullptr)
        return defaultType;
    if (std::strcmp(text, "boolean") == 0)
        return 0;
    if (std::strcmp(text, "integer") == 0 || std::strcmp(text, "enumeration") == 0)
        return 1;
    return defaultType;
}

} // namespace Corvel::AppEngine
