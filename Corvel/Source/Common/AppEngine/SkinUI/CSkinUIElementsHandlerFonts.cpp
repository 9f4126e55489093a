#include "AppEngine/SkinUI/CSkinUIElementsHandler.h"

#include "AppEngine/CSkinModelFactory.h"
#include "AppEngine/CSkinParser.h"
#include "AppEngine/SkinUI/CScriptCanvasGraphics.h"
#include "AppEngine/SkinUI/FontAttributes.h"
#include "AppEngine/SkinUI/FontWrapper.h"
#include "AppEngine/SkinUI/ISkinUI.h"
#include "Core/NamedAttributesHelpers.h"
#include "DataModel/GUIWidgets/CGUIRulerGraphics.h"
#include "DataModel/GUIWidgets/CGUISysActionButton.h"
#include "DataModel/GUIWidgets/CGUISysParamDropDownList.h"
#include "GUI/CTextEditBoxBase.h"
#include "Graphics/CTextDrawer.h"
#include "Graphics/NativeFont.h"
#include "System/PathAttribute.h"

#include <memory>
#include <string>

namespace Corvel::AppEngine
{

bool CSkinUIElementsHandler::StartLoadFont(const Attributes& attributes)
{
    const std::unique_ptr<char[]> path(Containers::GetPathAttribute(
        attributes, "file", m_pParser != nullptr ? m_pParser->GetRootPath() : nullptr));
    if (path == nullptr)
    {
        GetModelFactory().LogError("Cannot load font. \"file\" attribute missing.");
        return false;
    }
    // Registrations are counted per file, so the skin takes back only its own. A file
    // that registered nothing is not recorded: taking it back would take another
    // skin's registration of the same file.
    const bool registered = Graphics::RegisterFontFile(path.get());
    if (registered && m_pSkinUI != nullptr)
        m_pSkinUI->AddLoadedFontFile(path.get());
    if (!registered && !Containers::GetAttributeEquals(attributes, "ignore_missing", "true"))
    {
        GetModelFactory().LogError(std::string("Could not load font ") + path.get());
        return false;
    }
    return true;
}

void CSkinUIElementsHandler::ReadFontAttributes(CFontState& state, const Attributes& attributes)
{
    ApplyFontAttributes(state.font.GetDescription(), state.sizeMode, attributes,
                        GetScaling() * GetScaleInForce(),
                        m_pParser != nullptr ? m_pParser->GetCurrentDocumentPath() : nullptr, m_pLog);
}

template <class Host>
bool CSkinUIElementsHandler::ExposeFont(CSkinModelFactory& factory, const char* id,
                                        const Attributes& attributes, Host& host, double scale)
{
    return ExposeFontObjects(factory, id, attributes, &host, scale);
}

// The hosts whose fonts elements expose.
template bool CSkinUIElementsHandler::ExposeFont(CSkinModelFactory&, const char*, const Attributes&,
                                                 Graphics::CTextDrawer&, double);
template bool CSkinUIElementsHandler::ExposeFont(CSkinModelFactory&, const char*, const Attributes&,
                                                 GUI::Widgets::CTextEditBoxBase&, double);
template bool CSkinUIElementsHandler::ExposeFont(CSkinModelFactory&, const char*, const Attributes&,
                                                 DataModel::GUIWidgets::CGUIRulerGraphics&, double);
template bool CSkinUIElementsHandler::ExposeFont(CSkinModelFactory&, const char*, const Attributes&,
                                                 DataModel::GUIWidgets::CGUISysParamDropDownList&, double);
template bool CSkinUIElementsHandler::ExposeFont(CSkinModelFactory&, const char*, const Attributes&,
                                                 DataModel::GUIWidgets::CGUISysActionButton&, double);
template bool CSkinUIElementsHandler::ExposeFont(CSkinModelFactory&, const char*, const Attributes&,
                                                 CScriptCanvasGraphics&, double);

} // namespace Corvel::AppEngine
