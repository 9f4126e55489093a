#pragma once

#include "DataModel/CParamViewerConfig.h"
#include "DataModel/GUIWidgets/C3DObjectBase.h"

namespace Corvel::DataModel::GUIWidgets
{

// Grid lines along the three axes, spaced by the positions of three model parameters
// and running through their default positions.
class C3DGrid : public GUI::OpenGL::C3DObjectBase
{
public:
    // An axis without a positions count.
    static constexpr std::int32_t kUnsetAxisCount = 11;

    C3DGrid();
    ~C3DGrid() override;

    Controls::CParamViewerConfig& GetXConfig() { return m_XConfig; }
    Controls::CParamViewerConfig& GetYConfig() { return m_YConfig; }
    Controls::CParamViewerConfig& GetZConfig() { return m_ZConfig; }

protected:
    void DrawContent() override;

private:
    Controls::CParamViewerConfig m_XConfig;
    Controls::CParamViewerConfig m_YConfig;
    Controls::CParamViewerConfig m_ZConfig;
};

} // namespace Corvel::DataModel::GUIWidgets
