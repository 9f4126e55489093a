#pragma once

#include "DataModel/GUIWidgets/TActionButtonWidget.h"
#include "Graphics/C2DEmptyGraphics.h"

namespace Corvel::DataModel::GUIWidgets
{

// An action button without a picture ("INVISIBLE_ACTION_BUTTON"), hit all over a
// rectangle that other layers draw.
class CGUIInvisibleActionButton : public TActionButtonWidget<Graphics::C2DEmptyGraphics>
{
public:
    CGUIInvisibleActionButton(Objects::IConstAction* action, Objects::IConstAction* rightAction)
        : TActionButtonWidget(action, rightAction)
    {
        GetOwnGraphics().SetTransparent(true);
        GetOwnGraphics().SetHitInside(true);
    }
};

} // namespace Corvel::DataModel::GUIWidgets
