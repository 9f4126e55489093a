#pragma once

#include "AppEngine/CActionTypeRegistry.h"
#include "AppEngine/ISkinCollectionItemFactory.h"

#include <memory>
#include <vector>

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
class CSkinModelCollectionItemFactory : public ISkinCollectionItemFactory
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

    std::int32_t GetCount() const override { return static_cast<std::int32_t>(m_Items.size()); }
    void BeginUpdate() override {}
    void Grow(std::int32_t delta) override;
    bool CreateItem(std::int32_t index, const char* itemName,
                    const Containers::IConstNamedAttributes& attributes) override;
    bool CreatePreCompileItem(std::int32_t index, const char* itemName,
                              const Containers::IConstNamedAttributes& attributes) override;
    DataModel::ICollectionItem* TakeItem(std::int32_t index) override;
    DataModel::ICollectionItem* GetItem(std::int32_t index) const override;
    void Shrink(std::int32_t delta) override;
    void EndUpdate(bool refresh) override { (void)refresh; }
    ISkinModel* GetModel() const override { return m_pParent; }

private:
    bool BuildItem(std::int32_t index, const char* itemName,
                   const Containers::IConstNamedAttributes& attributes, bool itemBuild);

    std::vector<DataModel::ICollectionItem*> m_Items;
    ISkinModel* m_pParent;
    std::unique_ptr<IParsedTemplate> m_pContent;
    std::unique_ptr<CSkinParserContext> m_pContext;
    CActionTypeRegistry m_ActionTypes;
    Core::IMessageLog* m_pDeclaringLog = nullptr;
};

} // namespace Corvel::AppEngine
