/*
 * Produces the items of a collection by running the recorded content through a fresh parser and
 * element handler for each one. BuildItem starts the handler from the layout state stored for its
 * index and writes the end state to the next entry, so items have to be built in ascending order.
 * Grow and Shrink keep those states in step with the base class's item count, while BeginUpdate
 * and EndUpdate hold the layout of the shared cell around a batch.
 */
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

CSkinUICollectionItemFactory::~CSkinUICollectionItemFactory() = default;

void CSkinUICollectionItemFactory::AddActionTypes(const CActionTypeRegistry& source)
{
    m_ActionTypes.AddClonesOf(source);
}

ISkinModel* CSkinUICollectionItemFactory::GetModel() const
{
    // This is also the model item identifiers go to, because BuildItem passes the owner to the
    // handler as parent skin.
    return m_pOwner != nullptr ? &m_pOwner->GetSkinModel() : nullptr;
}

void CSkinUICollectionItemFactory::BeginUpdate()
{
    // SaveState leaves the cell pointer as it was restored, so the first state speaks for all
    // items.
    Layout::ILayoutCell* cell = m_LayoutStates.empty() ? nullptr : m_LayoutStates.front().cell;
    if (cell == nullptr)
        return;
    m_pHeldCell = cell;
    // Remembered so that a cell whose layout was already off stays off after EndUpdate.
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
    CSkinCollectionItemFactoryBase::Grow(delta);
    // A new state starts as the last one until the item before it has been built.
    const CHandlerState last = m_LayoutStates.empty() ? CHandlerState() : m_LayoutStates.back();
    // One item adds one state: growing an empty collection by 3 takes the list from 1 entry to 4.
    m_LayoutStates.resize(m_LayoutStates.size() + static_cast<std::size_t>(delta), last);
}

void CSkinUICollectionItemFactory::Shrink(std::int32_t delta)
{
    // The drop is measured, not taken from delta: going from 5 items to 3 cuts the states from 6
    // to 4.
    const std::size_t before = static_cast<std::size_t>(GetCount());
    CSkinCollectionItemFactoryBase::Shrink(delta);
    const std::size_t dropped = before - static_cast<std::size_t>(GetCount());
    m_LayoutStates.resize(m_LayoutStates.size() - std::min(m_LayoutStates.size(), dropped));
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
        // Declaration order matters: the handler is destroyed before the parser and the log it
        // points to.
        CoreUtilities::CMemMessageLog log;
        CSkinParser parser(&log);
        if (m_pContext)
            parser.ApplyContext(*m_pContext);
        CSkinUIElementsHandler handler;
        const bool ready = handler.Init(&log, &parser, &item->GetSkinData(), m_pResources, m_pOwner) &&
                           handler.AdoptCustomWidgets(m_CustomWidgets);
        m_ActionTypes.RegisterInto(handler.GetModelFactory());
        // Init resets the nested flag, the base state and the update setting, so these calls must
        // follow it.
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
        // Saved even after a failed build, so the next item continues behind whatever this one
        // inserted.
        if (static_cast<std::size_t>(index) + 1 < m_LayoutStates.size())
            m_LayoutStates[static_cast<std::size_t>(index) + 1] = handler.SaveState();
        if (log.CountMessages(0) > 0 || (itemBuild && log.CountMessages(1) > 0))
            ShowSkinLoadReport(log, nullptr, itemBuild, false, nullptr);
        result = started && finished && log.CountMessages(0) == 0;
    }

    // A false result still leaves an item stored for this index.
    StoreItem(index, item);
    return result;
}

} // namespace Corvel::AppEngine
