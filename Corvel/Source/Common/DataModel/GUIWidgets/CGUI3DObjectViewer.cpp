/*
 * Draws an owned object tree while its root is visible and listens to the root for changes.
 */
#include "DataModel/GUIWidgets/CGUI3DObjectViewer.h"

namespace Corvel::GUI::OpenGL {

CGUI3DObjectViewer::CGUI3DObjectViewer(I3DObject* root) : m_Root(root)
{
    if (m_Root != nullptr)
        m_Root->GetChangedEvent().Connect(m_RedrawCommand);
}

CGUI3DObjectViewer::~CGUI3DObjectViewer()
{
    if (m_Root != nullptr) {
        // The event belongs to the root, so disconnect before deleting it.
        m_Root->GetChangedEvent().DisconnectAll(&m_RedrawCommand);
        delete m_Root;
        m_Root = nullptr;
    }
}

void CGUI3DObjectViewer::DrawScene()
{
    if (m_Root != nullptr && m_Root->IsVisible())
        m_Root->Draw();
}

} // namespace Corvel::GUI::OpenGL
