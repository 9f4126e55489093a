#include "AppEngine/SkinUI/CSkinUIElementsHandler.h"

#include "AppEngine/CSkinModelFactory.h"
#include "AppEngine/SkinUI/CCustomWidgetParser.h"
#include "Graphics/CFontManager.h"
#include "GUI/NativePlatform.h"

namespace Corvel::AppEngine
{

CSkinUIElementsHandler::CFontState::CFontState() : font(Graphics::GetGlobalFontManager())
{
}

CSkinUIElementsHandler::CFontState::CFontState(const Graphics::CSharedFont& sharedFont, std::int32_t mode)
    : font(sharedFont), sizeMode(mode)
{
}

CSkinUIElementsHandler::CFontState::CFontState(const CFontState& other) : font(other.font), sizeMode(other.sizeMode)
{
}

CSkinUIElementsHandler::CFontState& CSkinUIElementsHandler::CFontState::operator=(const CFontState& other)
{
    if (this != &other)
    {
        font.CopyDescription(other.font);
        sizeMode = other.sizeMode;
    }
    return *this;
}

CSkinUIElementsHandler::CHandlerState::CHandlerState() : textColor(GUI::GetSystemColor(0))
{
}

CSkinUIElementsHandler::CSkinUIElementsHandler() = default;

CSkinUIElementsHandler::~CSkinUIElementsHandler() = default;

} // namespace Corvel::AppEngine
