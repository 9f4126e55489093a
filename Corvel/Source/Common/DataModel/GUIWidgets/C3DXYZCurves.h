#pragma once

#include <cstdint>

#include "Core/CColor.h"
#include "DataModel/GUIWidgets/C3DObjectBase.h"
#include "DataModel/GUIWidgets/CCurveViewer.h"
#include "DataModel/GUIWidgets/SampleCountLimit.h"

namespace Corvel::DataModel::GUIWidgets
{

// A space curve made of two model curves (x from one, y from the other, z along their
// common course), with a translucent curtain down to the line through their defaults.
class C3DXYZCurves : public GUI::OpenGL::C3DObjectBase
{
public:
    // A skin or model cannot ask for more points than this.
    static constexpr std::int32_t kMaxPositionsCount = kMaxSampleCount;

    C3DXYZCurves();
    ~C3DXYZCurves() override;

    Controls::CCurveViewer& GetXCurveViewer() { return m_XCurve; }
    Controls::CCurveViewer& GetYCurveViewer() { return m_YCurve; }
    void SetColor(const Core::CColor& color);
    // Limited to kMaxPositionsCount.
    void SetPositionsCount(std::int32_t count);
    std::int32_t GetPositionsCount() const { return m_PositionsCount; }

protected:
    void DrawContent() override;

private:
    Controls::CCurveViewer m_XCurve;
    Controls::CCurveViewer m_YCurve;
    Core::CColor m_Color{0, 0, 0};
    std::int32_t m_PositionsCount = 1024;
};

} // namespace Corvel::DataModel::GUIWidgets
