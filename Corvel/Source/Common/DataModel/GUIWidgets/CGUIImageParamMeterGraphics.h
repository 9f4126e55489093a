#pragma once

#include "DataModel/GUIWidgets/CInactiveWidgetState.h"
#include "DataModel/GUIWidgets/TParamFilmStripGraphics.h"

namespace Corvel::DataModel::GUIWidgets
{

// The film-strip meter's strip: the disabled one or the enabled one.
class CGUIImageParamMeterGraphics : public TParamFilmStripGraphics<InactiveWidget::EStateValue, 2>
{
public:
    using TParamFilmStripGraphics::TParamFilmStripGraphics;
};

} // namespace Corvel::DataModel::GUIWidgets
