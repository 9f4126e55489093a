#pragma once
// Where a point of a 3D view's scene shows in its window's backing: projected with the
// view's own viewport and projection and an identity model-view (the caller adds the
// camera's translation), for a view at (left, top) of the window, unscaled.
#include <GL/gl.h>
#include <GL/glu.h>
#include <utility>

#include "GUI/COpenGLWidgetBase.h"

namespace Corvel::Test {

inline std::pair<int, int> SceneBackingPixel(GUI::OpenGL::COpenGLWidgetBase& view, int left, int top, int height,
                                             double x, double y, double z)
{
    static const double kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    GLint viewport[4] = {};
    GLdouble projection[16] = {};
    if (!view.MakeGLContextCurrent())
        return {-1, -1};
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    GUI::OpenGL::COpenGLWidgetBase::ClearGLContext();
    double wx = 0, wy = 0, wz = 0;
    gluProject(x, y, z, kIdentity, projection, viewport, &wx, &wy, &wz);
    return {left + static_cast<int>(wx), top + (height - 1 - static_cast<int>(wy))};
}

} // namespace Corvel::Test
