#pragma once

#include <vector>

#include "Core/CEventProvider.h"
#include "Core/TCommand.h"
#include "DataModel/GUIWidgets/I3DObject.h"

namespace Corvel::GUI::OpenGL
{

// The common part of every 3D object: visibility, opacity, position, owned children
// drawn in list order inside the object's translation, and the relay of the children's
// changes while the object is visible.
class C3DObjectBase : public I3DObject
{
public:
    C3DObjectBase();
    C3DObjectBase(const C3DObjectBase&) = delete;
    C3DObjectBase& operator=(const C3DObjectBase&) = delete;
    ~C3DObjectBase() override;

    void SetVisible(bool visible) override;
    bool IsVisible() const override { return m_Visible; }
    void SetOpacity(float opacity) override;
    float GetOpacity() const override { return m_Opacity; }
    void SetPosition(const float position[3]) override;
    void Draw() override;
    void AddChild(I3DObject* child, I3DObject* before) override;
    Core::IEventProvider& GetChangedEvent() override { return m_ChangedEvent; }

    const float* GetPosition() const { return m_Position; }
    const std::vector<I3DObject*>& GetChildren() const { return m_Children; }

protected:
    // The object's own content, drawn before its children.
    virtual void DrawContent() = 0;
    // Notifies the changed event while the object is visible.
    void OnChildChanged();
    // The command that relays into OnChildChanged, for the object's own viewers.
    Core::ICommand& GetRelayCommand() { return m_RelayCommand; }

private:
    Core::TCommand<C3DObjectBase> m_RelayCommand;
    float m_Opacity = 1.0f;
    bool m_Visible = true;
    float m_Position[3] = {0.0f, 0.0f, 0.0f};
    Core::CEventProvider m_ChangedEvent;
    std::vector<I3DObject*> m_Children;
};

} // namespace Corvel::GUI::OpenGL
