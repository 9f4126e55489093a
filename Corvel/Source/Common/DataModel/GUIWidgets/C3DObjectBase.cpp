/*
 * Keeps the state common to 3D objects and reports changes to it through one changed event.
 * Children form a tree: each child's event is connected to the parent's relay command, so a change
 * deep down climbs level by level until it meets a hidden object. Drawing runs the other way, from
 * parent to children.
 */
#include "DataModel/GUIWidgets/C3DObjectBase.h"

#include <algorithm>

#include "DataModel/GUIWidgets/GLFunctions.h"

namespace Corvel::GUI::OpenGL
{

C3DObjectBase::C3DObjectBase() : m_RelayCommand(this, &C3DObjectBase::OnChildChanged) {}

C3DObjectBase::~C3DObjectBase()
{
    for (I3DObject* child : m_Children)
    {
        // Disconnected before the delete, so that nothing the child signals while it dies reaches
        // this half-destroyed object.
        Core::ICommand* relay = &m_RelayCommand;
        child->GetChangedEvent().Disconnect(relay, false);
        delete child;
    }
    m_Children.clear();
}

void C3DObjectBase::SetVisible(bool visible)
{
    if (visible == m_Visible)
        return;
    m_Visible = visible;
    // Notifies directly, because OnChildChanged would swallow the change to hidden.
    m_ChangedEvent.Notify();
}

void C3DObjectBase::SetOpacity(float opacity)
{
    const float clamped = std::clamp(opacity, 0.0f, 1.0f);
    // Not a number stays what it was.
    if (!(clamped >= 0.0f) || clamped == m_Opacity)
        return;
    m_Opacity = clamped;
    if (m_Visible)
        m_ChangedEvent.Notify();
}

void C3DObjectBase::SetPosition(const float position[3])
{
    std::copy(position, position + 3, m_Position);
    m_ChangedEvent.Notify();
}

// The matrix is restored at the end, so the translation applies to this object and its children
// but not to its siblings. The object's own visibility is left to the caller, as the loop does for
// the children.
void C3DObjectBase::Draw()
{
    const GLFunctions& gl = GetGLFunctions();
    gl.glPushMatrix();
    gl.glTranslatef(m_Position[0], m_Position[1], m_Position[2]);
    DrawContent();
    for (I3DObject* child : m_Children)
    {
        if (child->IsVisible())
            child->Draw();
    }
    gl.glPopMatrix();
}

// Takes ownership, so a child may be added only once. A null or unknown before appends it.
void C3DObjectBase::AddChild(I3DObject* child, I3DObject* before)
{
    if (child == nullptr)
        return;
    child->GetChangedEvent().Connect(m_RelayCommand);
    const auto place = std::find(m_Children.begin(), m_Children.end(), before);
    if (before != nullptr && place != m_Children.end())
        m_Children.insert(place, child);
    else
        m_Children.push_back(child);
    m_ChangedEvent.Notify();
}

void C3DObjectBase::OnChildChanged()
{
    if (m_Visible)
        m_ChangedEvent.Notify();
}

} // namespace Corvel::GUI::OpenGL
