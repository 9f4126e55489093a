#pragma once

#include <GL/gl.h>

// The fixed-function entry points that 3D drawing goes through, one table member per
// function of the same name.
#define CORVEL_GL_DRAWING_FUNCTIONS(X) \
    X(glBegin)                         \
    X(glEnd)                           \
    X(glColor4d)                       \
    X(glVertex3d)                      \
    X(glPolygonMode)                   \
    X(glPushAttrib)                    \
    X(glPopAttrib)                     \
    X(glPushMatrix)                    \
    X(glPopMatrix)                     \
    X(glTranslatef)                    \
    X(glGetIntegerv)

namespace Corvel::GUI::OpenGL
{

// A table of OpenGL entry points; tests put their own in place to see the calls
// without a context.
struct GLFunctions
{
#define CORVEL_GL_MEMBER(name) decltype(&::name) name;
    CORVEL_GL_DRAWING_FUNCTIONS(CORVEL_GL_MEMBER)
#undef CORVEL_GL_MEMBER
};

// The table in use: the system's OpenGL unless SetGLFunctions put another in place.
const GLFunctions& GetGLFunctions();

// Null puts the system's OpenGL back. The table must outlive its use.
void SetGLFunctions(const GLFunctions* functions);

// The system's OpenGL.
const GLFunctions& GetSystemGLFunctions();

} // namespace Corvel::GUI::OpenGL
