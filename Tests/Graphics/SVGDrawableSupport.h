#pragma once

#include "Core/C2DRectangle.h"
#include "Core/TIArgCommand.h"

namespace CorvelTest
{

// Counts the redraw notifications of a drawable.
class RedrawCounter : public Corvel::Core::TIArgCommand<const Corvel::Core::C2DRectangle&>
{
public:
    void Execute(const Corvel::Core::C2DRectangle& rectangle) override
    {
        ++count;
        last = rectangle;
    }
    int count = 0;
    Corvel::Core::C2DRectangle last;
};

} // namespace CorvelTest
