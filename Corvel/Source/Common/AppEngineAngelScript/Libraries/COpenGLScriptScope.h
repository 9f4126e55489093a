#pragma once

#include <GL/gl.h>

namespace Corvel::AngelScriptEngine
{

// Held around a render script that draws through the scripts' OpenGL library. The GL
// state the script changes stays changed, but when the scope ends a primitive or
// display list the script left open is closed, and the matrix mode and the matrix and
// attribute stack depths are what they were when it began, so the 3D view's own pushes
// and pops still pair up. Does nothing outside a 3D view's scene drawing. Main thread
// only.
class COpenGLScriptScope
{
public:
    COpenGLScriptScope();
    ~COpenGLScriptScope();
    COpenGLScriptScope(const COpenGLScriptScope&) = delete;
    COpenGLScriptScope& operator=(const COpenGLScriptScope&) = delete;

    // Told by the library's glBegin, glEnd, glNewList and glEndList.
    static void SetPrimitiveOpen(bool open);
    static void SetListOpen(bool open);

private:
    static constexpr int kStacks = 5;

    bool m_Active;
    GLint m_MatrixMode = GL_MODELVIEW;
    GLint m_Depths[kStacks] = {};
};

} // namespace Corvel::AngelScriptEngine
