#include "AppEngine/CTemplateParser.h"

#include "Core/CCharString.h"
#include "Core/IConstNamedAttributes.h"
#include "Core/IMessageLog.h"
#include "Serialization/CItemNameBuilder.h"
#include "Serialization/IReadDataStream.h"
#include "Serialization/IWriteDataStream.h"
#include "Serialization/TSerializableNamedPointer.h"

#include <cstdint>
#include <new>

namespace Corvel::AppEngine {

using Containers::IConstNamedAttributes;

namespace {

using Core::MessageType::kError;
using Core::MessageType::kWarning;

} // namespace

CTemplateParser::CTemplatesMap::~CTemplatesMap() = default;

CTemplateRootNode* CTemplateParser::CTemplatesMap::FindRoot(const char* id) const
{
    const auto* found = m_Templates.Find(id);
    return found ? found->get() : nullptr;
}

IParsedTemplate* CTemplateParser::CTemplatesMap::FindTemplate(const char* id) const
{
    return FindRoot(id);
}

IParsedTemplate* CTemplateParser::CTemplatesMap::DetachTemplate(const char* id)
{
    return m_Templates.Take(id).release();
}

bool CTemplateParser::CTemplatesMap::Add(const char* id, CTemplateRootNode* root)
{
    std::unique_ptr<CTemplateRootNode> owned(root);
    if (!owned || !id || m_Templates.Find(id))
        return false;
    return m_Templates.Set(id, std::move(owned));
}

bool CTemplateParser::CTemplatesMap::Serialize(Serialization::IWriteDataStream& stream) const
{
    const std::int32_t count = static_cast<std::int32_t>(m_Templates.Count());
    if (!stream.WriteInt32("itemsCount", count))
        return false;
    Serialization::CItemNameBuilder names("item");
    std::int32_t index = 0;
    bool result = true;
    m_Templates.ForEach([&](const char* id, const std::unique_ptr<CTemplateRootNode>& root) {
        if (!result)
            return;
        const Serialization::TSerializableNamedPointer<CTemplateRootNode> item(id, root.get());
        result = stream.WriteObject(names.GetItemName(index++), item);
    });
    return result;
}

bool CTemplateParser::CTemplatesMap::DeSerialize(const Serialization::IReadDataStream& stream)
{
    std::int32_t count = 0;
    if (!stream.ReadInt32("itemsCount", count))
        return false;
    Serialization::CItemNameBuilder names("item");
    for (std::int32_t i = 0; i < count; ++i)
    {
        auto root = std::make_unique<CTemplateRootNode>();
        Serialization::TSerializableNamedPointer<CTemplateRootNode> item("", root.get());
        if (!stream.ReadObject(names.GetItemName(i), item))
            return false;
        if (!Add(item.GetName(), root.release()))
            return false;
    }
    return true;
}

CTemplateParser::CTemplateParser(const char* directiveName, const char* markerName, Core::IMessageLog* log)
    : m_pMessageLog(log)
    , m_DirectiveName(directiveName)
    , m_MarkerName(markerName)
{
}

CTemplateParser::~CTemplateParser() = default;

void CTemplateParser::Clear()
{
    m_Templates.Clear();
    m_OpenNodes.clear();
    m_NestedDirectives = 0;
    m_MarkerUsed = false;
}

void CTemplateParser::CopyFrom(const CTemplateParser& other)
{
    if (&other == this)
        return;
    Clear();
    other.m_Templates.ForEach([&](const char* id, const CTemplateRootNode& root) {
        auto copy = new CTemplateRootNode(root);
        copy->RemoveIdAttribute();
        m_Templates.Add(id, copy);
    });
}

bool CTemplateParser::StartDefinition(const IConstNamedAttributes& attributes)
{
    const char* id = attributes.GetValue("id");
    if (!id)
    {
        if (!m_pMessageLog)
            return true;
        m_pMessageLog->Log(kError, "id attribute missing in template definition.", 0);
        return false;
    }
    if (!CreateTemplate(id, attributes) && m_pMessageLog)
    {
        Core::CCharString text;
        text.Format("'%s': template already defined.", id);
        m_pMessageLog->Log(kError, text, 0);
        return false;
    }
    return true;
}

bool CTemplateParser::CreateTemplate(const char* id, const IConstNamedAttributes& attributes)
{
    CTemplateRootNode* root = new CTemplateRootNode(id, attributes);
    if (!m_Templates.Add(id, root))
        return false;
    m_OpenNodes.push_back(root);
    return true;
}

bool CTemplateParser::EndDefinition()
{
    if (!m_OpenNodes.empty())
        m_OpenNodes.pop_back();
    m_MarkerUsed = false;
    return true;
}

void CTemplateParser::RecordElementStart(const char* name, const IConstNamedAttributes& attributes)
{
    if (!name)
        return;
    if (!m_DirectiveName.IsEmpty() && m_DirectiveName == name)
        ++m_NestedDirectives;
    if (m_OpenNodes.empty())
        return;
    CTemplateNode* parent = m_OpenNodes.back();
    bool contentNode = false;
    if (!m_MarkerName.IsEmpty() && m_MarkerName == name && m_NestedDirectives == 0)
    {
        if (!m_MarkerUsed || !m_pMessageLog)
        {
            contentNode = true;
            m_MarkerUsed = true;
        }
        else
        {
            Core::CCharString text;
            text.Format("%s: cannot be used multiple times within a TEMPLATE", m_MarkerName.GetString());
            m_pMessageLog->Log(kWarning, text, 0);
        }
    }
    CTemplateNode* node = parent->AppendChild(new CTemplateNode(name, attributes, contentNode));
    // Out of memory the element is lost, but the open elements stay balanced.
    m_OpenNodes.push_back(node ? node : parent);
}

void CTemplateParser::CloseOpenElements(int depth)
{
    while (static_cast<int>(m_OpenNodes.size()) > depth && !m_OpenNodes.empty())
        m_OpenNodes.pop_back();
    if (m_OpenNodes.empty())
    {
        m_NestedDirectives = 0;
        m_MarkerUsed = false;
    }
}

bool CTemplateParser::RecordElementEnd(const char* name)
{
    if (!m_OpenNodes.empty())
        m_OpenNodes.pop_back();
    if (name && !m_DirectiveName.IsEmpty() && m_DirectiveName == name)
        --m_NestedDirectives;
    return true;
}

} // namespace Corvel::AppEngine
