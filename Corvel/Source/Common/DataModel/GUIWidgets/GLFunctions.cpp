/*
 * Keeps the active OpenGL table behind one pointer, which starts at the system table; setting
 * another redirects later lookups.
 */
#include "DataModel/GUIWidgets/GLFunctions.h"

namespace Corvel::GUI::OpenGL
{

namespace
{

// Filled from the list that declares the members, so the order matches.
const GLFunctions kSystemFunctions = {
#define CORVEL_GL_ENTRY(name) &::name,
    CORVEL_GL_FUNCTIONS(CORVEL_GL_ENTRY)
#undef CORVEL_GL_ENTRY
};

const GLFunctions* g_pFunctions = &kSystemFunctions;

} // namespace

const GLFunctions& GetGLFunctions()
{
    return *g_pFunctions;
}

void SetGLFunctions(const GLFunctions* functions)
{
    g_pFunctions = functions != nullptr ? functions : &kSystemFunctions;
}

const GLFunctions& GetSystemGLFunctions()
{
    return kSystemFunctions;
}

} // namespace Corvel::GUI::OpenGL
