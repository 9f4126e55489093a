#pragma once

#include <cstdint>

namespace Corvel::Graphics
{

class IDrawSurface;

// The drawing surface that a drawing in progress lends to the code it runs (a canvas's
// render script). One value for the process, null at start; no reference is held and no
// surface is ever freed here.
//
// Each surface made current starts a draw with a number of its own; the draw ends when
// the surface that was current before it is made current again (or one from further
// down, null among them), which ends the draws started since as well.

// Makes the surface current and returns the one current before.
IDrawSurface* SetCurrentDrawSurface(IDrawSurface* surface);
IDrawSurface* GetCurrentDrawSurface();

struct SCurrentDraw
{
    IDrawSurface* surface = nullptr;
    std::uint64_t number = 0;
};

// The current surface and its draw, when the calling thread made it current; null and 0
// on every other thread, which must not draw on it.
SCurrentDraw GetCurrentDrawOfThisThread();

// Told on the drawing thread that a draw ended, while its surface still lives.
using DrawEndListener = void (*)(std::uint64_t draw);
// False when the listener is null or no place is left.
bool AddDrawEndListener(DrawEndListener listener);

} // namespace Corvel::Graphics
