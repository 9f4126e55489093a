#include "AppEngine/SkinUI/CSkinUICollectionItemFactory.h"

#include "AppEngine/CSkinModelFactory.h"
#include "AppEngine/CSkinParser.h"
#include "AppEngine/CSkinParserContext.h"
#include "AppEngine/IParsedTemplate.h"
#include "AppEngine/IParsedTemplateInstance.h"
#include "AppEngine/SkinLoadReport.h"
#include "AppEngine/SkinUI/CSkinUICollectionItem.h"
#include "Core/CMemMessageLog.h"
#include "Core/CNamedAttributes.h"
#include "Layout/ILayoutCell.h"

#include <algorithm>
#include <new>

namespace Corvel::AppEngine
{

CSkinUICollectionItemFactory::CSkinUICollectionItemFactory(ISkinUI* owner, IParsedTemplate* content,
                                                           GUI::IResourcesManager* resources,
                                                           const CHandlerState& state, CSkinParserContext* context)
    : m_LayoutStates(1, state), m_pOwner(owner), m_pContent(content), m_pResources(resources), m_pContext(context)
{
}

CSkinUICollectionItemFactory::~CSkinUICollectionItemFactory()
{
    // Every item lets go of the others before any of them is destroyed.
    for (DataModel::ICollectionItem* item : m_Items)
        if (item != nullptr)
            item->Disconnect();
    for (DataModel::ICollectionItem* item : m_Items)
        delete item;
}

void CSkinUICollectionItemFactory::AddActionTypes(const CActionTypeRegistry& source)
{
    m_ActionTypes.AddClonesOf(source);
}

ISkinModel* CSkinUICollectionItemFactory::GetModel() const
{
    return m_pOwner != nullptr ? &m_pOwner->GetSkinModel() : nullptr;
}

void CSkinUICollectionItemFactory::BeginUpdate()
{
    Layout::ILayoutCell* cell = m_LayoutStates.empty() ? nullptr : m_LayoutStates.front().cell;
    if (cell == nullptr)
        return;
    m_pHeldCell = cell;
    m_HeldLayoutEnabled = cell->IsLayoutEnabled();
    cell->SetLayoutEnabled(false, false);
}

void CSkinUICollectionItemFactory::EndUpdate(bool refresh)
{
    if (m_pHeldCell == nullptr)
        return;
    Layout::ILayoutCell* cell = m_pHeldCell;
    m_pHeldCell = nullptr;
    cell->SetLayoutEnabled(m_HeldLayoutEnabled, refresh && m_HeldLayoutEnabled);
}

void CSkinUICollectionItemFactory::Grow(std::int32_t delta)
{
    if (delta < 1)
        return;
    m_Items.resize(m_Items.size() + static_cast<std::size_t>(delta), nullptr);
    // A new state starts as the last one until the item before it has been built.
    const CHandlerState last = m_LayoutStates.empty() ? CHandlerState() : m_LayoutStates.back();
    m_LayoutStates.resize(m_LayoutStates.size() + static_cast<std::size_t>(delta), last);
}

void CSkinUICollectionItemFactory::Shrink(std::int32_t delta)
{
    if (delta >= 0)
        return;
    const std::size_t drop = std::min(m_Items.size(), static_cast<std::size_t>(-static_cast<std::int64_t>(delta)));
    // A slot still holding an item when it is dropped would leak it.
    for (std::size_t index = m_Items.size() - drop; index < m_Items.size(); ++index)
    {
        if (m_Items[index] != nullptr)
            m_Items[index]->Disconnect();
        delete m_Items[index];
    }
    m_Items.resize(m_Items.size() - drop);
    m_LayoutStates.resize(m_LayoutStates.size() - std::min(m_LayoutStates.size(), drop));
}

DataModel::ICollectionItem* CSkinUICollectionItemFactory::TakeItem(std::int32_t index)
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    DataModel::ICollectionItem* item = m_Items[static_cast<std::size_t>(index)];
    m_Items[static_cast<std::size_t>(index)] = nullptr;
    return item;
}

DataModel::ICollectionItem* CSkinUICollectionItemFactory::GetItem(std::int32_t index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return m_Items[static_cast<std::size_t>(index)];
}

bool CSkinUICollectionItemFactory::CreateItem(std::int32_t index, const char* itemName,
                                              const Containers::IConstNamedAttributes& attributes)
{
    return BuildItem(index, itemName, attributes, false);
}

bool CSkinUICollectionItemFactory::CreatePreCompileItem(std::int32_t index, const char* itemName,
                                                        const Containers::IConstNamedAttributes& attributes)
{
    return BuildItem(index, itemName, attributes, true);
}

bool CSkinUICollectionItemFactory::BuildItem(std::int32_t index, const char* itemName,
                                             const Containers::IConstNamedAttributes& attributes, bool itemBuild)
{
    if (index < 0 || index >= GetCount() || static_cast<std::size_t>(index) >= m_LayoutStates.size())
        return false;
    auto* item = new (std::nothrow) CSkinUICollectionItem(m_pOwner, itemName);
    if (item == nullptr)
        return false;

    bool result = false;
    {
        CoreUtilities::CMemMessageLog log;
        CSkinParser parser(&log);
        if (m_pContext)
            parser.ApplyContext(*m_pContext);
        CSkinUIElementsHandler handler;
        const bool ready = handler.Init(&log, &parser, &item->GetSkinData(), m_pResources, m_pOwner);
        m_ActionTypes.RegisterInto(handler.GetModelFactory());
        handler.SetNestedBuild(itemBuild);
        handler.RestoreState(m_LayoutStates[static_cast<std::size_t>(index)]);
        // The update bracket of the collection switches the cell's re-layout back on.
        handler.SetUpdateParentOnFinish(false);
        const Containers::CNamedAttributes noAttributes;
        const bool started = ready && handler.ReadSkinRootAttributes(noAttributes);
        if (m_pContent)
        {
            const std::unique_ptr<IParsedTemplateInstance> instance(m_pContent->CreateInstance(attributes, &parser));
            if (instance)
                instance->Continue();
        }
        const bool finished = handler.FinishSkin();
        item->GetSkinData().SetWindowLoaded(true);
        if (static_cast<std::size_t>(index) + 1 < m_LayoutStates.size())
            m_LayoutStates[static_cast<std::size_t>(index) + 1] = handler.SaveState();
        if (log.CountMessages(0) > 0 || (itemBuild && log.CountMessages(1) > 0))
            ShowSkinLoadReport(log, nullptr, itemBuild, false, nullptr);
        result = started && finished && log.CountMessages(0) == 0;
    }

    // The slot is normally empty; an item still there is replaced, not leaked.
    DataModel::ICollectionItem*& slot = m_Items[static_cast<std::size_t>(index)];
    if (slot != nullptr)
    {
        slot->Disconnect();
        delete slot;
    }
    slot = item;
    return result;
}

} // namespace Corvel::AppEngine
