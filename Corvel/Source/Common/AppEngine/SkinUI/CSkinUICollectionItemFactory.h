#pragma once

#include "AppEngine/CActionTypeRegistry.h"
#include "AppEngine/CSkinCollectionItemFactoryBase.h"
#include "AppEngine/SkinUI/CSkinUIElementsHandler.h"

#include <memory>
#include <utility>
#include <vector>

namespace Corvel::GUI
{
class IResourcesManager;
}

namespace Corvel::Layout
{
class ILayoutCell;
}

namespace Corvel::AppEngine
{

class CSkinParserContext;
class IParsedTemplate;
class ISkinUI;

// Builds the items of a user-interface collection: each item is a complete build of
// the recorded content by its own parser, log and element handler into a sub-skin of
// the owner, starting from the insertion state in which the item before it ended.
class CSkinUICollectionItemFactory : public CSkinCollectionItemFactoryBase
{
public:
    using CHandlerState = CSkinUIElementsHandler::CHandlerState;

    // Owns the content and the context (which may be null); neither the owner nor the
    // resources are owned. The state is where the first item goes.
    CSkinUICollectionItemFactory(ISkinUI* owner, IParsedTemplate* content, GUI::IResourcesManager* resources,
                                 const CHandlerState& state, CSkinParserContext* context);
    ~CSkinUICollectionItemFactory() override;
    CSkinUICollectionItemFactory(const CSkinUICollectionItemFactory&) = delete;
    CSkinUICollectionItemFactory& operator=(const CSkinUICollectionItemFactory&) = delete;

    // Owned clones of the source's action types, offered to every item build.
    void AddActionTypes(const CActionTypeRegistry& source);
    // The custom widget elements every item build knows; the factories are not owned and
    // outlive the collection (the skin's loader keeps them).
    void SetCustomWidgets(CSkinUIElementsHandler::CustomWidgets widgets) { m_CustomWidgets = std::move(widgets); }

    // Holds the re-layout of the items' cell until EndUpdate.
    void BeginUpdate() override;
    void Grow(std::int32_t delta) override;
    void Shrink(std::int32_t delta) override;
    void EndUpdate(bool refresh) override;
    ISkinModel* GetModel() const override;

private:
    bool BuildItem(std::int32_t index, const char* itemName, const Containers::IConstNamedAttributes& attributes,
                   bool itemBuild) override;

    // One more than the items: entry i is where item i starts.
    std::vector<CHandlerState> m_LayoutStates;
    ISkinUI* m_pOwner;
    std::unique_ptr<IParsedTemplate> m_pContent;
    GUI::IResourcesManager* m_pResources;
    std::unique_ptr<CSkinParserContext> m_pContext;
    CActionTypeRegistry m_ActionTypes;
    CSkinUIElementsHandler::CustomWidgets m_CustomWidgets;
    Layout::ILayoutCell* m_pHeldCell = nullptr;
    bool m_HeldLayoutEnabled = false;
};

} // namespace Corvel::AppEngine
