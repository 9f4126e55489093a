#include "AppEngine/SkinUI/C3DGLScriptObject.h"

#include "AppEngineAngelScript/Libraries/COpenGLScriptScope.h"

namespace Corvel::AppEngine
{

C3DGLScriptObject::C3DGLScriptObject(Core::ICommand* renderCommand) : m_pRenderCommand(renderCommand) {}

C3DGLScriptObject::~C3DGLScriptObject() = default;

void C3DGLScriptObject::DrawContent()
{
    if (m_pRenderCommand == nullptr)
        return;
    // Whatever the script leaves open or pushed is closed, so the view's own matrix
    // pushes and pops still pair up.
    AngelScriptEngine::COpenGLScriptScope scope;
    m_pRenderCommand->Execute();
}

} // namespace Corvel::AppEngine
