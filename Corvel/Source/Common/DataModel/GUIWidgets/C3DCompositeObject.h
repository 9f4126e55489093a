#pragma once

#include "DataModel/GUIWidgets/C3DObjectBase.h"

namespace Corvel::GUI::OpenGL
{

// A group with no content of its own; the root of every 3D view.
class C3DCompositeObject : public C3DObjectBase
{
protected:
    void DrawContent() override {}
};

} // namespace Corvel::GUI::OpenGL
