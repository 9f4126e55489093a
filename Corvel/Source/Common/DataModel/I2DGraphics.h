#pragma once

// The data model only holds drawables (an action's icon) and destroys an owned one
// through its virtual destructor; the graphics layer defines them, header only, so that
// a widget can see actions and graphics at once.
#include "Graphics/I2DGraphics.h"
