#pragma once

#include "AppEngine/CActionTypeRegistry.h"
#include "AppEngine/CSkinCollectionItemFactoryBase.h"

#include <memory>

namespace Corvel::Core
{
class IMessageLog;
}

namespace Corvel::AppEngine
{

class CSkinParserContext;
class IParsedTemplate;

// Builds model-side collection items: each item is a complete parse of the recorded
// content into its own parser, model factory and log, with the parent model as the
// target model, so that the item's objects join the parent model.
class CSkinModelCollectionItemFactory : public CSkinCollectionItemFactoryBase
{
public:
    // Owns the content and the context (which may be null); the parent is not owned.
    CSkinModelCollectionItemFactory(ISkinModel* parent, IParsedTemplate* content,
                                    CSkinParserContext* context);
    ~CSkinModelCollectionItemFactory() override;
    CSkinModelCollectionItemFactory(const CSkinModelCollectionItemFactory&) = delete;
    CSkinModelCollectionItemFactory& operator=(const CSkinModelCollectionItemFactory&) = delete;

    // Owned clones of the source's action types, offered to every item build.
    void AddActionTypes(const CActionTypeRegistry& source);
    // The log of the parse that declares the collection (not owned): the errors of the
    // pre-compile item, which that parse's build makes, are repeated there, so that a
    // failed build says why. Forgotten once used, since the log ends with that parse.
    void SetDeclaringLog(Core::IMessageLog* log) { m_pDeclaringLog = log; }

    void BeginUpdate() override {}
    void EndUpdate(bool refresh) override { (void)refresh; }
    ISkinModel* GetModel() const override { return m_pParent; }

private:
    bool BuildItem(std::int32_t index, const char* itemName,
                   const Containers::IConstNamedAttributes& attributes, bool itemBuild) override;

    ISkinModel* m_pParent;
    std::unique_ptr<IParsedTemplate> m_pContent;
    std::unique_ptr<CSkinParserContext> m_pContext;
    CActionTypeRegistry m_ActionTypes;
    Core::IMessageLog* m_pDeclaringLog = nullptr;
};

} // namespace Corvel::AppEngine
