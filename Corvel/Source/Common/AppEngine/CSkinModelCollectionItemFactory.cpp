/*
 * Builds one collection item by replaying the recorded content into a fresh item model. BuildItem
 * sets up a log, a parser and a model factory that live for that one build, opens the model, runs
 * the template instance through the parser and then builds. The recorded context and the action
 * types are shared by the builds, and the finished item is handed to StoreItem.
 */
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

CSkinModelCollectionItemFactory::~CSkinModelCollectionItemFactory() = default;

void CSkinModelCollectionItemFactory::AddActionTypes(const CActionTypeRegistry& source)
{
    m_ActionTypes.AddClonesOf(source);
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
        // Comes before the model factory is made, because its constructor copies the variables it
        // finds in the parser's context.
        if (m_pContext)
            parser.ApplyContext(*m_pContext);
        CSkinModelFactory factory(&log, &parser, &item->GetModel(), m_pParent);
        m_ActionTypes.RegisterInto(factory);
        factory.RegisterModelTags();
        const Containers::CNamedAttributes noAttributes;
        // This call and Build below are the two that the MODEL tag handlers make, so the content
        // is parsed as if it stood inside a MODEL element.
        const bool started = factory.ReadModelAttributes(noAttributes, itemBuild);
        if (m_pContent)
        {
            const std::unique_ptr<IParsedTemplateInstance> instance(
                m_pContent->CreateInstance(attributes, &parser));
            if (instance)
                instance->Continue();
        }
        const bool built = factory.Build();
        // A type 0 message fails the item even when both calls returned true.
        result = started && built && log.CountMessages(0) == 0;
        if (itemBuild && m_pDeclaringLog != nullptr)
        {
            for (unsigned i = 0; i < log.Count(); ++i)
                if (log.GetMessageType(i) == 0)
                    m_pDeclaringLog->Log(0, log.GetMessageText(i), 0);
            m_pDeclaringLog = nullptr;
        }
    }

    // The item is stored even when the build failed, and false is still returned. By now the
    // parser, factory and log are gone, so nothing of the build still refers to the item's model.
    StoreItem(index, item);
    return result;
}

} // namespace Corvel::AppEngine
