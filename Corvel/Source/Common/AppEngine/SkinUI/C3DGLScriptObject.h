#pragma once

#include "Core/ICommand.h"
#include "DataModel/GUIWidgets/C3DObjectBase.h"
#include "DataModel/IDisconnect.h"

namespace Corvel::AppEngine
{

// A 3D object whose content a skin script draws through the scripts' OpenGL library. The
// command belongs to the skin model; released, the object draws only its children.
class C3DGLScriptObject : public GUI::OpenGL::C3DObjectBase, public Core::IDisconnect
{
public:
    // The command is not owned; null draws nothing of its own.
    explicit C3DGLScriptObject(Core::ICommand* renderCommand);
    ~C3DGLScriptObject() override;

    void ReleaseRenderCommand() { m_pRenderCommand = nullptr; }
    void Disconnect() override { ReleaseRenderCommand(); }
    // Asks the view to draw the object again.
    void Invalidate() { OnChildChanged(); }

protected:
    void DrawContent() override;

private:
    Core::ICommand* m_pRenderCommand;
};

} // namespace Corvel::AppEngine
