#include "AppEngineAngelScript/Libraries/COpenGLScriptScope.h"

#include <iterator>

#include "DataModel/GUIWidgets/CGLSceneDrawing.h"
#include "DataModel/GUIWidgets/GLFunctions.h"

namespace Corvel::AngelScriptEngine
{

namespace
{

bool g_PrimitiveOpen = false;
bool g_ListOpen = false;

// The stacks whose depth a script must leave alone, with the matrix mode that selects
// each matrix stack (0 for the attribute stacks).
struct SStack
{
    GLenum depthName;
    GLenum matrixMode;
};
constexpr SStack kStackList[] = {
    {GL_MODELVIEW_STACK_DEPTH, GL_MODELVIEW},
    {GL_PROJECTION_STACK_DEPTH, GL_PROJECTION},
    {GL_TEXTURE_STACK_DEPTH, GL_TEXTURE},
    {GL_ATTRIB_STACK_DEPTH, 0},
    {GL_CLIENT_ATTRIB_STACK_DEPTH, 0},
};

void Pop(const GUI::OpenGL::GLFunctions& gl, GLenum depthName)
{
    if (depthName == GL_ATTRIB_STACK_DEPTH)
        gl.glPopAttrib();
    else if (depthName == GL_CLIENT_ATTRIB_STACK_DEPTH)
        gl.glPopClientAttrib();
    else
        gl.glPopMatrix();
}

void Push(const GUI::OpenGL::GLFunctions& gl, GLenum depthName)
{
    if (depthName == GL_ATTRIB_STACK_DEPTH)
        gl.glPushAttrib(GL_ALL_ATTRIB_BITS);
    else if (depthName == GL_CLIENT_ATTRIB_STACK_DEPTH)
        gl.glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    else
        gl.glPushMatrix();
}

} // namespace

static_assert(std::size(kStackList) == 5, "one saved depth per stack");

COpenGLScriptScope::COpenGLScriptScope() : m_Active(GUI::OpenGL::CGLSceneDrawing::IsActive())
{
    if (!m_Active)
        return;
    const GUI::OpenGL::GLFunctions& gl = GUI::OpenGL::GetGLFunctions();
    gl.glGetIntegerv(GL_MATRIX_MODE, &m_MatrixMode);
    for (int i = 0; i < kStacks; ++i)
        gl.glGetIntegerv(kStackList[i].depthName, &m_Depths[i]);
    g_PrimitiveOpen = false;
    g_ListOpen = false;
}

COpenGLScriptScope::~COpenGLScriptScope()
{
    if (!m_Active)
        return;
    const GUI::OpenGL::GLFunctions& gl = GUI::OpenGL::GetGLFunctions();
    // Nothing but glEnd is allowed inside a primitive, so it goes first.
    if (g_PrimitiveOpen)
        gl.glEnd();
    if (g_ListOpen)
        gl.glEndList();
    g_PrimitiveOpen = false;
    g_ListOpen = false;
    for (int i = 0; i < kStacks; ++i)
    {
        const SStack& stack = kStackList[i];
        if (stack.matrixMode != 0)
            gl.glMatrixMode(stack.matrixMode);
        GLint depth = 0;
        gl.glGetIntegerv(stack.depthName, &depth);
        // A stack a script emptied is filled with copies of its top: the depth is what
        // the view's own pops rely on.
        for (; depth > m_Depths[i]; --depth)
            Pop(gl, stack.depthName);
        for (; depth < m_Depths[i]; ++depth)
            Push(gl, stack.depthName);
    }
    gl.glMatrixMode(static_cast<GLenum>(m_MatrixMode));
}

void COpenGLScriptScope::SetPrimitiveOpen(bool open)
{
    g_PrimitiveOpen = open;
}

void COpenGLScriptScope::SetListOpen(bool open)
{
    g_ListOpen = open;
}

} // namespace Corvel::AngelScriptEngine
