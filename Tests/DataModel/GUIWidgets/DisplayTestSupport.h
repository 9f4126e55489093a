#pragma once
// Curves whose evaluations are counted, curves and axes set up in one call, and the
// colour of bitmap pixels, for the display widgets' tests.
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Core/CColor.h"
#include "DataModel/CCaptureCurve.h"
#include "DataModel/IParamInfo.h"
#include "Math/CConstantFunction.h"
#include "Tests/GUI/LightWidgetFakes.h"
#include "Tests/GUI/TestPictures.h"

namespace Corvel::Test {

// A curve function that writes down every x it is evaluated at.
class CCountingFunction : public Math::CConstantFunction
{
public:
    explicit CCountingFunction(std::function<double(double)> shape = nullptr) : m_Shape(std::move(shape)) {}

    double Evaluate(double x) const override
    {
        evaluations.push_back(x);
        return m_Shape ? m_Shape(x) : 0.0;
    }

    mutable std::vector<double> evaluations;

private:
    std::function<double(double)> m_Shape;
};

inline void SetAxis(DataModel::Objects::IParamInfo& axis, double minimum, double maximum, double defaultValue)
{
    axis.SetMinValue(minimum);
    axis.SetMaxValue(maximum);
    axis.SetDefaultValue(defaultValue);
}

// A curve over the function (kept by the caller) with x from xMin to xMax and y from
// yMin to yMax, both defaults at the minimum unless given.
struct CTestCurve
{
    CTestCurve(const Math::IFunction& function, double xMin, double xMax, double yMin, double yMax)
        : curve(&function, 0)
    {
        SetAxis(curve.GetInfo().GetXAxisInfo(), xMin, xMax, xMin);
        SetAxis(curve.GetInfo().GetYAxisInfo(), yMin, yMax, yMin);
    }

    DataModel::Objects::CCaptureCurve curve;
};

// Red, green and blue of a premultiplied pixel, 0xRRGGBB.
inline std::uint32_t RGBAt(const Graphics::IBitmap& bitmap, int x, int y)
{
    return PixelAt(bitmap, x, y) & 0xFFFFFFu;
}

inline std::uint32_t ToRGB(const Core::CColor& color)
{
    return (std::uint32_t(color.r) << 16) | (std::uint32_t(color.g) << 8) | color.b;
}

// True when a recorded call carries a coordinate that is not a number.
inline bool AnyCallHasNaN(const std::vector<std::string>& calls)
{
    for (const std::string& call : calls)
        if (call.find("nan") != std::string::npos)
            return true;
    return false;
}

inline int CountCalls(const std::vector<std::string>& calls, const std::string& prefix)
{
    int count = 0;
    for (const std::string& call : calls)
        count += call.rfind(prefix, 0) == 0;
    return count;
}

} // namespace Corvel::Test
