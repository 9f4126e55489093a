#include "DataModel/ResponseCurves.h"

#include <cstring>

#include "Math/TFunction.h"

namespace Corvel::DataModel::Objects {

namespace {

using Getter = const Math::IFunction& (*)();

struct CurveEntry
{
    const char* name;
    Getter curve;
    Getter inverse;
};

constexpr CurveEntry kCurves[] = {
    {"log3", &Math::GetNormLog3Function, &Math::GetNormExp3Function},
    {"log2", &Math::GetNormLog2Function, &Math::GetNormExp2Function},
    {"log1", &Math::GetNormLog1Function, &Math::GetNormExp1Function},
    {nullptr, &Math::GetIdentityFunction, &Math::GetIdentityFunction},
    {"square_root", &Math::GetSquareRootFunction, &Math::GetSquareFunction},
    {"log", &Math::GetNormLogFunction, &Math::GetNormExpFunction},
    {nullptr, &Math::GetIdentityFunction, &Math::GetIdentityFunction},
    {"exp", &Math::GetNormExpFunction, &Math::GetNormLogFunction},
    {"square", &Math::GetSquareFunction, &Math::GetSquareRootFunction},
    {nullptr, &Math::GetIdentityFunction, &Math::GetIdentityFunction},
    {"exp1", &Math::GetNormExp1Function, &Math::GetNormLog1Function},
    {"exp2", &Math::GetNormExp2Function, &Math::GetNormLog2Function},
    {"exp3", &Math::GetNormExp3Function, &Math::GetNormLog3Function},
};

constexpr std::int32_t kCurveCount = static_cast<std::int32_t>(sizeof(kCurves) / sizeof(kCurves[0]));

} // namespace

ResponseCurve GetResponseCurve(std::int32_t index)
{
    if (index < 0 || index >= kCurveCount)
        index = kLinearResponseCurve;
    return {&kCurves[index].curve(), &kCurves[index].inverse()};
}

std::int32_t GetResponseCurveIndex(const char* name)
{
    if (name == nullptr)
        return kLinearResponseCurve;
    for (std::int32_t i = 0; i < kCurveCount; ++i)
    {
        if (kCurves[i].name != nullptr && std::strcmp(kCurves[i].name, name) == 0)
            return i;
    }
    return kLinearResponseCurve;
}

} // namespace Corvel::DataModel::Objects
