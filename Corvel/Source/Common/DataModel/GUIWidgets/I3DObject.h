#pragma once

#include "Core/IEventProvider.h"

namespace Corvel::GUI::OpenGL
{

// A node of a 3D view's scene: it draws itself and its visible children into the
// current OpenGL context and reports every change through one event. Main thread only.
class I3DObject
{
public:
    virtual void SetVisible(bool visible) = 0;
    virtual bool IsVisible() const = 0;
    virtual void SetOpacity(float opacity) = 0;
    virtual float GetOpacity() const = 0;
    virtual void SetPosition(const float position[3]) = 0;
    // Only while a 3D view draws its scene (see CGLSceneDrawing).
    virtual void Draw() = 0;
    // Takes ownership of child; inserts it in front of before, or appends it when before
    // is null or not a child.
    virtual void AddChild(I3DObject* child, I3DObject* before) = 0;
    virtual Core::IEventProvider& GetChangedEvent() = 0;
    virtual ~I3DObject() = default;
};

} // namespace Corvel::GUI::OpenGL
