#pragma once

// Commands the graphics tests connect to count what an object announces.

#include "Core/C2DRectangle.h"
#include "Core/ICommand.h"
#include "Core/TIArgCommand.h"

namespace CorvelTest
{

class CCounter : public Corvel::Core::ICommand
{
public:
    void Execute() override { ++count; }
    int count = 0;
};

// Counts redraw requests and keeps the last rectangle asked for.
class CRedrawCounter : public Corvel::Core::TIArgCommand<const Corvel::Core::C2DRectangle&>
{
public:
    int count = 0;
    Corvel::Core::C2DRectangle last;
    void Execute(const Corvel::Core::C2DRectangle& rectangle) override
    {
        ++count;
        last = rectangle;
    }
};

} // namespace CorvelTest
