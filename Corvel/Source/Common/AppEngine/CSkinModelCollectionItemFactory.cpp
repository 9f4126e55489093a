#include "AppEngine/CSkinModelCollectionItemFactory.h"

#include "AppEngine/CSkinModelCollectionItem.h"
#include "AppEngine/CSkinModelFactory.h"
#include "AppEngine/CSkinParser.h"
#include "AppEngine/CSkinParserContext.h"
#include "AppEngine/IParsedTemplate.h"
#include "AppEngine/IParsedTemplateInstance.h"
#include "Core/CMemMessageLog.h"
#include "Core/CNamedAttributes.h"
#include "Core/IMessageLog.h"

#include <new>

namespace Corvel::AppEngine
{

CSkinModelCollectionItemFactory::CSkinModelCollectionItemFactory(ISkinModel* parent, IParsedTemplate* content,
                                                                 CSkinParserContext* context)
    : m_pParent(parent), m_pContent(content), m_pContext(context)
{
}

CSkinModelCollectionItemFactory::~CSkinModelCollectionItemFactory()
{
    // Every item lets go of the others before any of them is destroyed.
    for (DataModel::ICollectionItem* item : m_Items)
        if (item != nullptr)
            item->Disconnect();
    for (DataModel::ICollectionItem* item : m_Items)
        delete item;
}

void CSkinModelCollectionItemFactory::AddActionTypes(const CActionTypeRegistry& source)
{
    m_ActionTypes.AddClonesOf(source);
}

void CSkinModelCollectionItemFactory::Grow(std::int32_t delta)
{
    if (delta < 1)
        return;
    m_Items.resize(m_Items.size() + static_cast<std::size_t>(delta), nullptr);
}

void CSkinModelCollectionItemFactory::Shrink(std::int32_t delta)
{
    if (delta >= 0)
        return;
    const std::size_t drop =
        std::min(m_Items.size(), static_cast<std::size_t>(-static_cast<std::int64_t>(delta)));
    // A slot still holding an item when it is dropped would leak it.
    for (std::size_t index = m_Items.size() - drop; index < m_Items.size(); ++index)
    {
        if (m_Items[index] != nullptr)
            m_Items[index]->Disconnect();
        delete m_Items[index];
    }
    m_Items.resize(m_Items.size() - drop);
}

DataModel::ICollectionItem* CSkinModelCollectionItemFactory::TakeItem(std::int32_t index)
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    DataModel::ICollectionItem* item = m_Items[static_cast<std::size_t>(index)];
    m_Items[static_cast<std::size_t>(index)] = nullptr;
    return item;
}

DataModel::ICollectionItem* CSkinModelCollectionItemFactory::GetItem(std::int32_t index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return m_Items[static_cast<std::size_t>(index)];
}

bool CSkinModelCollectionItemFactory::CreateItem(std::int32_t index, const char* itemName,
                                                 const Containers::IConstNamedAttributes& attributes)
{
    return BuildItem(index, itemName, attributes, false);
}

bool CSkinModelCollectionItemFactory::CreatePreCompileItem(
    std::int32_t index, const char* itemName, const Containers::IConstNamedAttributes& attributes)
{
    return BuildItem(index, itemName, attributes, true);
}

bool CSkinModelCollectionItemFactory::BuildItem(std::int32_t index, const char* itemName,
                                                const Containers::IConstNamedAttributes& attributes,
                                                bool itemBuild)
{
    if (index < 0 || index >= GetCount())
        return false;
    auto* item = new (std::nothrow) CSkinModelCollectionItem(m_pParent, itemName);
    if (item == nullptr)
        return false;

    bool result = false;
    {
        CoreUtilities::CMemMessageLog log;
        CSkinParser parser(&log);
        if (m_pContext)
            parser.ApplyContext(*m_pContext);
        CSkinModelFactory factory(&log, &parser, &item->GetModel(), m_pParent);
        m_ActionTypes.RegisterInto(factory);
        factory.RegisterModelTags();
        const Containers::CNamedAttributes noAttributes;
        const bool started = factory.ReadModelAttributes(noAttributes, itemBuild);
        if (m_pContent)
        {
            const std::unique_ptr<IParsedTemplateInstance> instance(
                m_pContent->CreateInstance(attributes, &parser));
            if (instance)
                instance->Continue();
        }
        const bool built = factory.Build();
        result = started && built && log.CountMessages(0) == 0;
        if (itemBuild && m_pDeclaringLog != nullptr)
        {
            for (unsigned i = 0; i < log.Count(); ++i)
                if (log.GetMessageType(i) == 0)
                    m_pDeclaringLog->Log(0, log.GetMessageText(i), 0);
            m_pDeclaringLog = nullptr;
        }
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
