#include "AppEngine/CTemplateNode.h"

#include "AppEngine/IParserElementHandler.h"
#include "AppEngine/SkinParserLimits.h"
#include "Core/NamedAttributesHelpers.h"
#include "Core/StringHelpers.h"
#include "Serialization/CItemNameBuilder.h"
#include "Serialization/CNamedAttributesDeSerializer.h"
#include "Serialization/CNamedAttributesSerializer.h"
#include "Serialization/IReadDataStream.h"
#include "Serialization/IWriteDataStream.h"

#include <cstdint>
#include <new>

namespace Corvel::AppEngine {

using Containers::CNamedAttributes;
using Containers::IConstNamedAttributes;

// Reads one child node one level deeper, so that a stored tree nested beyond what
// the parser could have recorded is refused instead of exhausting the stack.
class CTemplateNode::CChildReader : public virtual Serialization::IDeSerialize
{
public:
    CChildReader(CTemplateNode& node, int depth)
        : m_Node(node)
        , m_Depth(depth)
    {
    }

    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        return m_Node.DeSerializeAt(stream, m_Depth);
    }

private:
    CTemplateNode& m_Node;
    int m_Depth;
};

CTemplateNode::CTemplateNode() = default;

CTemplateNode::CTemplateNode(const char* name, const IConstNamedAttributes& attributes, bool contentNode)
    : m_Name(name)
    , m_Attributes(attributes)
    , m_IsContentNode(contentNode)
{
}

CTemplateNode::CTemplateNode(const CTemplateNode& other)
    : ISerializable(other)
    , m_Name(other.m_Name)
    , m_Attributes(other.m_Attributes)
    , m_IsContentNode(other.m_IsContentNode)
{
    m_Children.reserve(other.m_Children.size());
    for (const auto& child : other.m_Children)
        m_Children.push_back(std::make_unique<CTemplateNode>(*child));
}

CTemplateNode::~CTemplateNode() = default;

const CTemplateNode* CTemplateNode::GetChild(std::size_t index) const
{
    return index < m_Children.size() ? m_Children[index].get() : nullptr;
}

CTemplateNode* CTemplateNode::AppendChild(CTemplateNode* child)
{
    std::unique_ptr<CTemplateNode> owned(child);
    if (!owned)
        return nullptr;
    try
    {
        m_Children.push_back(std::move(owned));
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
    return child;
}

CParsedTemplateNodeInstance* CTemplateNode::CreateNodeInstance(const IConstNamedAttributes& parameters,
                                                               IParserElementHandler* handler,
                                                               int* refusedCount) const
{
    if (m_IsContentNode)
        return new CParsedTemplateContentNodeInstance(handler, this, refusedCount);
    auto instance = std::make_unique<CParsedTemplateNodeInstance>(handler, this, refusedCount);
    if (instance->Continue(parameters))
        return nullptr;
    return instance.release();
}

bool CTemplateNode::Serialize(Serialization::IWriteDataStream& stream) const
{
    bool written = stream.WriteString("name", m_Name.GetString());
    written = stream.WriteBool("contentNode", m_IsContentNode) && written;
    written = stream.WriteObject("attributes", Serialization::CNamedAttributesSerializer(&m_Attributes)) && written;
    const std::int32_t count = static_cast<std::int32_t>(m_Children.size());
    written = stream.WriteInt32("childrenCount", count) && written;
    if (!written)
        return false;
    Serialization::CItemNameBuilder names("child");
    for (std::int32_t i = 0; i < count; ++i)
        if (!stream.WriteObject(names.GetItemName(i), *m_Children[static_cast<std::size_t>(i)]))
            return false;
    return true;
}

bool CTemplateNode::DeSerialize(const Serialization::IReadDataStream& stream)
{
    return DeSerializeAt(stream, 0);
}

bool CTemplateNode::DeSerializeAt(const Serialization::IReadDataStream& stream, int depth)
{
    if (depth >= SkinParserLimits::kMaxElementDepth)
        return false;
    char* name = nullptr;
    const bool nameRead = stream.ReadString("name", name);
    if (nameRead)
        m_Name.AdoptBuffer(name);
    const bool flagRead = stream.ReadBool("contentNode", m_IsContentNode);
    Serialization::CNamedAttributesDeSerializer attributes(&m_Attributes);
    const bool attributesRead = stream.ReadObject("attributes", attributes);
    std::int32_t count = 0;
    const bool countRead = stream.ReadInt32("childrenCount", count);
    if (!(nameRead && flagRead && attributesRead && countRead))
        return false;
    bool result = true;
    Serialization::CItemNameBuilder names("child");
    for (std::int32_t i = 0; i < count; ++i)
    {
        // A failed child ends the reading: a hostile count must not spin on missing entries.
        auto child = std::make_unique<CTemplateNode>();
        CChildReader reader(*child, depth + 1);
        if (!stream.ReadObject(names.GetItemName(i), reader))
        {
            result = false;
            break;
        }
        AppendChild(child.release());
    }
    return result;
}

CTemplateRootNode::CTemplateRootNode(const char* id, const IConstNamedAttributes& attributes)
    : CTemplateNode(id, attributes, false)
{
    RemoveIdAttribute();
}

CTemplateRootNode::CTemplateRootNode(const CTemplateRootNode& other)
    : ISerializable(other)
    , CTemplateNode(other)
    , IParsedTemplate()
{
}

void CTemplateRootNode::RemoveIdAttribute()
{
    Attributes().RemoveValue("id");
}

IParsedTemplateInstance* CTemplateRootNode::CreateInstance(const IConstNamedAttributes& parameters,
                                                           IParserElementHandler* handler)
{
    return new CParsedTemplateRootNodeInstance(handler, this, parameters);
}

CParsedTemplateNodeInstance::CParsedTemplateNodeInstance(IParserElementHandler* handler, const CTemplateNode* node,
                                                         int* refusedCount)
    : m_pHandler(handler)
    , m_pNode(node)
    , m_pRefusedCount(refusedCount)
{
}

CParsedTemplateNodeInstance::~CParsedTemplateNodeInstance() = default;

bool CParsedTemplateNodeInstance::Continue(const IConstNamedAttributes& parameters)
{
    if (!m_Started)
    {
        m_Started = true;
        CNamedAttributes attributes;
        bool refused = false;
        Containers::ForEachPair(m_pNode->GetAttributes(), [&](const char* name, const char* value) {
            if (refused)
                return;
            Core::CCharString text(value);
            bool tooLong = false;
            Containers::ExpandVariablesWithin(parameters, text, '$', SkinParserLimits::kMaxSubstitutedLength,
                                              tooLong);
            refused = tooLong;
            attributes.SetValue(name, value ? text.GetString() : nullptr);
        });
        if (refused)
        {
            // The element and everything recorded inside it are left out.
            if (m_pRefusedCount)
                ++*m_pRefusedCount;
            m_Position = m_pNode->CountChildren();
            return true;
        }
        if (m_pHandler)
            m_pHandler->OnElementStart(m_pNode->GetName(), attributes);
    }
    if (!ContinueChildren(parameters))
        return false;
    if (m_pHandler)
        m_pHandler->OnElementEnd(m_pNode->GetName());
    return true;
}

bool CParsedTemplateNodeInstance::ContinueChildren(const IConstNamedAttributes& parameters)
{
    if (m_pSuspended && m_pSuspended->Continue(parameters))
        m_pSuspended.reset();
    while (!m_pSuspended && m_Position < m_pNode->CountChildren())
    {
        const CTemplateNode* child = m_pNode->GetChild(m_Position++);
        m_pSuspended.reset(child->CreateNodeInstance(parameters, m_pHandler, m_pRefusedCount));
    }
    return !m_pSuspended;
}

bool CParsedTemplateContentNodeInstance::Continue(const IConstNamedAttributes&)
{
    return true;
}

CParsedTemplateRootNodeInstance::CParsedTemplateRootNodeInstance(IParserElementHandler* handler,
                                                                 CTemplateRootNode* root,
                                                                 const IConstNamedAttributes& parameters)
    : CParsedTemplateNodeInstance(handler, root, &m_Refused)
    , m_pRoot(root)
    , m_Parameters(root->GetAttributes())
{
    m_Parameters.CopyFrom(parameters);
    ++m_pRoot->m_InstanceCount;
}

CParsedTemplateRootNodeInstance::~CParsedTemplateRootNodeInstance()
{
    --m_pRoot->m_InstanceCount;
}

bool CParsedTemplateRootNodeInstance::Continue()
{
    return ContinueChildren(m_Parameters);
}

char* CParsedTemplateRootNodeInstance::ExpandText(const char* text) const
{
    if (!text)
        return nullptr;
    Core::CCharString expanded(text);
    bool tooLong = false;
    Containers::ExpandVariablesWithin(m_Parameters, expanded, '$', SkinParserLimits::kMaxSubstitutedLength, tooLong);
    return expanded.Duplicate();
}

} // namespace Corvel::AppEngine
