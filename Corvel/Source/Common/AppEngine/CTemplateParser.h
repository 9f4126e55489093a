#pragma once

#include "AppEngine/CTemplateNode.h"
#include "AppEngine/IParsedTemplatesMap.h"
#include "AppEngine/TCharStringMap.h"
#include "Core/CCharString.h"

#include <deque>
#include <memory>

namespace Corvel::Core {
class IMessageLog;
}

namespace Corvel::Containers {
class IConstNamedAttributes;
}

namespace Corvel::AppEngine {

// Records element trees under ids and keeps them: the skin's templates, the body of a
// REPEAT and content that element handlers replay later. Without a message log,
// definition errors are silent.
class CTemplateParser
{
public:
    class CTemplatesMap : public IParsedTemplatesMap
    {
    public:
        CTemplatesMap() = default;
        bool Serialize(Serialization::IWriteDataStream& stream) const override;
        ~CTemplatesMap() override;
        IParsedTemplate* FindTemplate(const char* id) const override;
        IParsedTemplate* DetachTemplate(const char* id) override;
        bool DeSerialize(const Serialization::IReadDataStream& stream) override;

        CTemplateRootNode* FindRoot(const char* id) const;
        // Takes ownership; false (template destroyed) when the id is taken or null.
        bool Add(const char* id, CTemplateRootNode* root);
        void Clear() { m_Templates.Clear(); }
        std::size_t Count() const { return m_Templates.Count(); }
        template <class Visit>
        void ForEach(Visit visit) const
        {
            m_Templates.ForEach([&](const char* id, const std::unique_ptr<CTemplateRootNode>& root) { visit(id, *root); });
        }

    private:
        TCharStringMap<std::unique_ptr<CTemplateRootNode>> m_Templates;
    };

    CTemplateParser(const char* directiveName, const char* markerName, Core::IMessageLog* log);
    CTemplateParser(const CTemplateParser&) = delete;
    CTemplateParser& operator=(const CTemplateParser&) = delete;
    virtual ~CTemplateParser();

    // Starts recording a template under the attribute "id".
    virtual bool StartDefinition(const Containers::IConstNamedAttributes& attributes);
    virtual bool EndDefinition();
    virtual void RecordElementStart(const char* name, const Containers::IConstNamedAttributes& attributes);
    virtual bool RecordElementEnd(const char* name);
    virtual bool CreateTemplate(const char* id, const Containers::IConstNamedAttributes& attributes);

    void Clear();
    // Clear, then deep copies of the other parser's templates.
    void CopyFrom(const CTemplateParser& other);
    IParsedTemplatesMap& GetTemplatesMap() { return m_Templates; }
    CTemplateRootNode* FindTemplate(const char* id) const { return m_Templates.FindRoot(id); }

    // Closes elements left open by markup that ended early, down to the given depth;
    // at depth 0 the definition is over.
    void CloseOpenElements(int depth);

    // Elements open in the recording, the template root included.
    int GetOpenDepth() const { return static_cast<int>(m_OpenNodes.size()); }
    // Elements named like the directive that are open inside the recording.
    int GetNestedDirectiveCount() const { return m_NestedDirectives; }

private:
    CTemplatesMap m_Templates;
    Core::IMessageLog* m_pMessageLog;
    std::deque<CTemplateNode*> m_OpenNodes;
    Core::CCharString m_DirectiveName;
    Core::CCharString m_MarkerName;
    bool m_MarkerUsed = false;
    int m_NestedDirectives = 0;
};

} // namespace Corvel::AppEngine
