#include "AppEngine/SkinUI/CSkinUIElementsHandler.h"

#include "AppEngine/CSkinCollectionBase.h"
#include "AppEngine/CSkinModelFactory.h"
#include "AppEngine/CSkinParser.h"
#include "AppEngine/IParsedTemplate.h"
#include "AppEngine/SkinUI/CSkinUICollectionItemFactory.h"
#include "Layout/CTableLayoutCell.h"
#include "Layout/IGroupLayoutCell.h"

#include <memory>
#include <new>

namespace Corvel::AppEngine
{

// The items of a user-interface collection are widget trees: the model's start reads
// the element, and the end gives the collection a factory that builds widgets.
bool CSkinUIElementsHandler::StartCollection(const Attributes& attributes)
{
    return StartPendingCollection(*m_pModelFactory, m_PendingCollections, attributes, false);
}

bool CSkinUIElementsHandler::EndCollection()
{
    return EndCollectionElement(false);
}

bool CSkinUIElementsHandler::StartForEach(const Attributes& attributes)
{
    return StartPendingCollection(*m_pModelFactory, m_PendingCollections, attributes, true);
}

bool CSkinUIElementsHandler::EndForEach()
{
    return EndCollectionElement(true);
}

bool CSkinUIElementsHandler::EndCollectionElement(bool forEach)
{
    if (m_pParser == nullptr)
        return true;
    void* caller = nullptr;
    std::unique_ptr<IParsedTemplate> content(m_pParser->StopRecordingContent(caller));
    int flags = CSkinParser::kContextPaths;
    CSkinCollectionBase* collection = TakePendingCollection(m_PendingCollections, forEach, flags);
    if (!content)
        return true;

    // A sub-skin's items belong to the skin it lies in, as its other widgets do.
    ISkinUI* owner = m_pParentSkinUI != nullptr ? m_pParentSkinUI : m_pSkinUI;
    auto* factory = new (std::nothrow) CSkinUICollectionItemFactory(owner, content.get(), m_pResources,
                                                                    SnapshotElementState(),
                                                                    m_pParser->CreateContext(flags));
    if (factory == nullptr)
        return true;
    content.release();
    factory->AddActionTypes(m_pModelFactory->GetApplicationActionTypes());
    factory->SetCustomWidgets(GetCustomWidgets());
    // Without a collection (its start failed) there is nothing to build items for.
    if (collection != nullptr)
        collection->SetItemFactory(factory);
    else
        delete factory;
    return true;
}

CSkinUIElementsHandler::CHandlerState CSkinUIElementsHandler::SnapshotElementState() const
{
    CHandlerState state = m_BaseState;
    state.cell = GetCurrentContainer();
    state.table = GetCurrentTable();
    state.explicitContext = GetExplicitContext();
    state.effectiveContext = GetEffectiveContext();
    state.object3D = GetCurrent3DObject();
    state.lastSibling3D = m_LastSibling3D;
    state.openList = GetCurrentOpenList();
    state.font = GetCurrentFont();
    state.fontEscapement = GetCurrentFontEscapement();
    state.textColor = GetCurrentTextColor();
    // Later elements go after what is there now, whenever the items are built.
    if (auto* group = dynamic_cast<Layout::IGroupLayoutCell*>(state.cell))
        state.insertAfter = group->GetInsertAfter();
    if (state.table != nullptr)
        state.row = state.table->GetCurrentRow();
    return state;
}

} // namespace Corvel::AppEngine
