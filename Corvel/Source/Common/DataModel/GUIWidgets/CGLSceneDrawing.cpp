/*
 * Counts the living scopes, so the end of an inner one leaves drawing active until the outermost
 * ends.
 */
#include "DataModel/GUIWidgets/CGLSceneDrawing.h"

namespace Corvel::GUI::OpenGL
{

namespace
{
int g_Depth = 0;
} // namespace

CGLSceneDrawing::CGLSceneDrawing()
{
    ++g_Depth;
}

CGLSceneDrawing::~CGLSceneDrawing()
{
    --g_Depth;
}

bool CGLSceneDrawing::IsActive()
{
    return g_Depth > 0;
}

} // namespace Corvel::GUI::OpenGL
