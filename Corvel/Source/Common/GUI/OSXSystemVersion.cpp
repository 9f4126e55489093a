#include "GUI/OSXSystemVersion.h"

#include "Platform/NativeUI/NativeApplication.h"

#include <cmath>

namespace Corvel::GUI {

int OSXGetSystemVersionIndex()
{
    static constexpr double kThresholds[] = {824, 949, 1038, 1138, 1187, 1265, 1343, 1389};
    const double version = std::floor(NativeUI::NSAppKitVersionNumber);
    int index = 0;
    for (double threshold : kThresholds)
        if (version >= threshold)
            ++index;
    return index;
}

} // namespace Corvel::GUI
