#include "AppEngine/SkinUI/CSkinUIElementsHandler.h"

namespace Corvel::AppEngine
{

// The parse-pass vocabulary, registered after the model's elements and before the
// custom widgets. A row goes in once its start and end members exist.
const std::vector<CSkinUIElementsHandler::CElementEntry>& CSkinUIElementsHandler::GetElementTable()
{
    static const std::vector<CElementEntry> table = {
        // Layout elements and fonts.

        // Text and image elements.

        // Windows and sub-skins.

        // Parameter, display and action widgets.

        // Menus, 3D views and collections.
    };
    return table;
}

} // namespace Corvel::AppEngine
