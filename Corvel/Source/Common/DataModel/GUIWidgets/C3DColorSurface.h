#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "Core/CColor.h"
#include "DataModel/CSurfaceViewer.h"
#include "DataModel/GUIWidgets/C3DObjectBase.h"
#include "Graphics/ColorScale.h"

namespace Corvel::DataModel::GUIWidgets
{

// A model surface drawn as a height field of quads coloured along a two-colour scale.
class C3DColorSurface : public GUI::OpenGL::C3DObjectBase
{
public:
    enum EDrawStyle : std::int32_t
    {
        kPoints = 0,
        kWireframe = 1,
        kSolid = 2,
    };

    // Neither axis draws more vertices than this; a larger count spans the same range.
    static constexpr std::int32_t kMaxAxisCount = 1024;
    // An axis without a positions count.
    static constexpr std::int32_t kUnsetAxisCount = 128;

    C3DColorSurface();
    ~C3DColorSurface() override;

    Controls::CSurfaceViewer& GetSurfaceViewer() { return m_Viewer; }
    void SetLowColor(const Core::CColor& color);
    void SetHighColor(const Core::CColor& color);
    void SetDrawStyle(std::int32_t style);
    std::int32_t GetDrawStyle() const { return m_DrawStyle; }

protected:
    void DrawContent() override;

private:
    using ScaleEndSetter = void (*)(Graphics::ColorScale&, std::uint8_t, std::uint8_t, std::uint8_t);

    void SetScaleEnd(Core::CColor& end, ScaleEndSetter setter, const Core::CColor& color);
    void Evaluate(double x, double y, double& height, std::array<double, 3>& color) const;

    Controls::CSurfaceViewer m_Viewer;
    Core::CColor m_LowColor{0, 0, 0};
    Core::CColor m_HighColor{255, 255, 255};
    std::int32_t m_DrawStyle = kSolid;
    Graphics::ColorScale m_Scale;
    // One column of heights and colours, kept between columns and frames.
    std::vector<double> m_Heights;
    std::vector<std::array<double, 3>> m_Colors;
};

} // namespace Corvel::DataModel::GUIWidgets
