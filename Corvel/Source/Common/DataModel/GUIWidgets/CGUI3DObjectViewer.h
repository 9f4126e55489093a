#pragma once
#include "Core/TCommand.h"
#include "DataModel/GUIWidgets/COpenGLWidget.h"
#include "DataModel/GUIWidgets/I3DObject.h"

namespace Corvel::GUI::OpenGL {

// A 3D view whose scene is a tree of 3D objects under one owned root; any change the tree
// reports redraws the view.
class CGUI3DObjectViewer : public COpenGLWidget
{
public:
    // Takes the root.
    explicit CGUI3DObjectViewer(I3DObject* root);
    ~CGUI3DObjectViewer() override;
    CGUI3DObjectViewer(const CGUI3DObjectViewer&) = delete;
    CGUI3DObjectViewer& operator=(const CGUI3DObjectViewer&) = delete;

    I3DObject* GetRoot() const { return m_Root; }
    void DrawScene() override;

private:
    void Redraw() { InvalidateAll(); }

    I3DObject* m_Root; // owned
    Core::TCommand<CGUI3DObjectViewer> m_RedrawCommand{this, &CGUI3DObjectViewer::Redraw};
};

} // namespace Corvel::GUI::OpenGL
