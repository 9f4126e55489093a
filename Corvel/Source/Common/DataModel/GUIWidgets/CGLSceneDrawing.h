#pragma once

namespace Corvel::GUI::OpenGL
{

// Marks the span in which a 3D view draws its scene with its OpenGL context current;
// the 3D view holds one around DrawScene. Scripts' OpenGL calls act only inside it.
// Scopes nest. Main thread only.
class CGLSceneDrawing
{
public:
    CGLSceneDrawing();
    ~CGLSceneDrawing();
    CGLSceneDrawing(const CGLSceneDrawing&) = delete;
    CGLSceneDrawing& operator=(const CGLSceneDrawing&) = delete;

    static bool IsActive();
};

} // namespace Corvel::GUI::OpenGL
