#pragma once

namespace Corvel::GUI {

// An opacity within [0, 1]; a value that is not a number counts as 0.
inline float ClampOpacity(float opacity)
{
    if (!(opacity > 0.0f))
        return 0.0f;
    return opacity < 1.0f ? opacity : 1.0f;
}

} // namespace Corvel::GUI
