#include "AppEngine/SkinUI/CSkinUIElementsHandler.h"

namespace Corvel::AppEngine
{

// The parse-pass vocabulary, registered after the model's elements and before the
// custom widgets. A row goes in once its start and end members exist.
const std::vector<CSkinUIElementsHandler::CElementEntry>& CSkinUIElementsHandler::GetElementTable()
{
    static const std::vector<CElementEntry> table = {
        // Layout elements and fonts.
        {"LOAD_FONT", &CSkinUIElementsHandler::StartLoadFont, nullptr},

        // Text and image elements.

        // Windows and sub-skins.

        // Parameter, display and action widgets.

        // Menus, 3D views and collections.
    };
    return table;
}

// The layout readers of new cells; each goes in once it exists.
const CSkinUIElementsHandler::CCellReaders& CSkinUIElementsHandler::GetCellReaders()
{
    static const CCellReaders readers = {
        nullptr, // ReadLayoutItemAttributes
        nullptr, // ReadGroupCellAttributes
    };
    return readers;
}

} // namespace Corvel::AppEngine
