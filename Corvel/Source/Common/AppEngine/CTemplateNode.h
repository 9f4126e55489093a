#pragma once

#include "AppEngine/IParsedTemplate.h"
#include "AppEngine/IParsedTemplateInstance.h"
#include "Core/CCharString.h"
#include "Core/CNamedAttributes.h"
#include "Serialization/ISerializable.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace Corvel::AppEngine {

class CParsedTemplateNodeInstance;
class IParserElementHandler;

// One recorded element: its name, its attribute values as recorded and its children
// in document order. A content node stands for the place where the instantiating
// element's own children go.
class CTemplateNode : public virtual Serialization::ISerializable
{
public:
    CTemplateNode();
    CTemplateNode(const char* name, const Containers::IConstNamedAttributes& attributes, bool contentNode);
    // Copies the whole subtree.
    CTemplateNode(const CTemplateNode& other);
    CTemplateNode& operator=(const CTemplateNode&) = delete;

    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    ~CTemplateNode() override;
    // Null when the node was replayed completely at once; otherwise the instance that
    // waits (at the placeholder), owned by the caller. refusedCount counts elements
    // left out because their parameters expand too far.
    virtual CParsedTemplateNodeInstance* CreateNodeInstance(const Containers::IConstNamedAttributes& parameters,
                                                            IParserElementHandler* handler,
                                                            int* refusedCount) const;
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    const char* GetName() const { return m_Name.GetString(); }
    const Containers::CNamedAttributes& GetAttributes() const { return m_Attributes; }
    bool IsContentNode() const { return m_IsContentNode; }
    std::size_t CountChildren() const { return m_Children.size(); }
    const CTemplateNode* GetChild(std::size_t index) const;
    // Takes ownership; returns the child, or null (child destroyed) when memory ran out.
    CTemplateNode* AppendChild(CTemplateNode* child);

protected:
    Containers::CNamedAttributes& Attributes() { return m_Attributes; }

private:
    class CChildReader;

    bool DeSerializeAt(const Serialization::IReadDataStream& stream, int depth);

    Core::CCharString m_Name;
    Containers::CNamedAttributes m_Attributes;
    std::vector<std::unique_ptr<CTemplateNode>> m_Children;
    bool m_IsContentNode = false;
};

// The recorded template: named by its id, with the defining element's other
// attributes as default parameter values.
class CTemplateRootNode : public CTemplateNode, public IParsedTemplate
{
public:
    CTemplateRootNode() = default;
    // The id attribute is not kept among the defaults.
    CTemplateRootNode(const char* id, const Containers::IConstNamedAttributes& attributes);
    // A copy starts without live instances.
    CTemplateRootNode(const CTemplateRootNode& other);
    ~CTemplateRootNode() override = default;

    IParsedTemplateInstance* CreateInstance(const Containers::IConstNamedAttributes& parameters,
                                            IParserElementHandler* handler) override;
    int GetInstanceCount() const override { return m_InstanceCount; }

    // Drops a default named "id" (copies of stored templates).
    void RemoveIdAttribute();

private:
    friend class CParsedTemplateRootNodeInstance;

    int m_InstanceCount = 0;
};

// The replay state of one recorded element: started, then its children one after the
// other; waits while a child waits.
class CParsedTemplateNodeInstance
{
public:
    CParsedTemplateNodeInstance(IParserElementHandler* handler, const CTemplateNode* node, int* refusedCount);
    CParsedTemplateNodeInstance(const CParsedTemplateNodeInstance&) = delete;
    CParsedTemplateNodeInstance& operator=(const CParsedTemplateNodeInstance&) = delete;
    virtual ~CParsedTemplateNodeInstance();
    // True when the element is complete (its end has been handed on).
    virtual bool Continue(const Containers::IConstNamedAttributes& parameters);

protected:
    // The children from where the replay stands; true when none waits.
    bool ContinueChildren(const Containers::IConstNamedAttributes& parameters);

    IParserElementHandler* m_pHandler;
    const CTemplateNode* m_pNode;
    int* m_pRefusedCount;

private:
    std::size_t m_Position = 0;
    std::unique_ptr<CParsedTemplateNodeInstance> m_pSuspended;
    bool m_Started = false;
};

// The placeholder: complete at once, emits nothing.
class CParsedTemplateContentNodeInstance : public CParsedTemplateNodeInstance
{
public:
    using CParsedTemplateNodeInstance::CParsedTemplateNodeInstance;
    bool Continue(const Containers::IConstNamedAttributes& parameters) override;
};

// The replay of a whole template: its children, never the root itself.
class CParsedTemplateRootNodeInstance : public CParsedTemplateNodeInstance, public IParsedTemplateInstance
{
public:
    CParsedTemplateRootNodeInstance(IParserElementHandler* handler, CTemplateRootNode* root,
                                    const Containers::IConstNamedAttributes& parameters);
    ~CParsedTemplateRootNodeInstance() override;

    using CParsedTemplateNodeInstance::Continue;
    bool Continue() override;
    char* ExpandText(const char* text) const override;
    IParsedTemplate* GetTemplate() const override { return m_pRoot; }
    int CountRefusedElements() const override { return m_Refused; }

private:
    CTemplateRootNode* m_pRoot;
    Containers::CNamedAttributes m_Parameters;
    int m_Refused = 0;
};

} // namespace Corvel::AppEngine
