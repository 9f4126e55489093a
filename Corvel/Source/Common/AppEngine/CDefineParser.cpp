#include "AppEngine/CDefineParser.h"

#include "Core/CCharString.h"
#include "Core/IMessageLog.h"
#include "Core/NamedAttributesHelpers.h"
#include "Core/StringHelpers.h"
#include "Serialization/CItemNameBuilder.h"
#include "Serialization/CSerializableNamedAttributes.h"
#include "Serialization/IReadDataStream.h"
#include "Serialization/IWriteDataStream.h"
#include "Serialization/TSerializableNamedPointer.h"

#include <cstdint>

namespace Corvel::AppEngine {

using Containers::CNamedAttributes;
using Containers::IConstNamedAttributes;

namespace {

using Core::MessageType::kError;
using Core::MessageType::kWarning;

} // namespace

CDefineParser::CDefineParser(Core::IMessageLog* log)
    : m_pMessageLog(log)
{
}

CDefineParser::~CDefineParser() = default;

void CDefineParser::Log(int type, const char* name, const char* text) const
{
    if (!m_pMessageLog)
        return;
    Core::CCharString message;
    message.Format("%s: %s", Core::NonNullString(name), text);
    m_pMessageLog->Log(type, message, 0);
}

void CDefineParser::AddDefinition(const char* name, const IConstNamedAttributes& attributes)
{
    if (!name)
        return;
    if (m_Definitions.Remove(name))
    {
        InsertDefinition(name, attributes);
        Log(kWarning, name, "this element has already been defined. The new definition overrides the previous one.");
        return;
    }
    InsertDefinition(name, attributes);
}

void CDefineParser::InsertDefinition(const char* name, const IConstNamedAttributes& attributes)
{
    const char* base = attributes.GetValue("base_type");
    if (!base)
    {
        Log(kError, name, "invalid definition, the mandatory 'base_type' attribute is not defined");
        return;
    }
    if (Core::StringsEqual(base, name))
    {
        Log(kError, name, "base_type cannot be the same as the defined element name.");
        return;
    }
    if (*base == '\0')
        return;
    m_Definitions.Add(name, std::make_unique<CNamedAttributes>(attributes));
}

void CDefineParser::Clear()
{
    m_Definitions.Clear();
}

void CDefineParser::CopyFrom(const CDefineParser& other)
{
    if (&other == this)
        return;
    other.m_Definitions.ForEach([&](const char* name, const std::unique_ptr<CNamedAttributes>& attributes) {
        if (!m_Definitions.Find(name))
            m_Definitions.Add(name, std::make_unique<CNamedAttributes>(*attributes));
    });
}

const char* CDefineParser::Resolve(const char* name, Containers::INamedAttributes& attributes) const
{
    const auto* definition = m_Definitions.Find(name);
    if (!definition)
        return nullptr;
    Containers::ForEachPair(**definition, [&](const char* key, const char* value) {
        if (!attributes.GetValue(key))
            attributes.SetValue(key, value);
    });
    return (*definition)->GetValue("base_type");
}

const char* CDefineParser::GetBaseType(const char* name) const
{
    const auto* definition = m_Definitions.Find(name);
    return definition ? (*definition)->GetValue("base_type") : nullptr;
}

void CDefineParser::Undefine(const char* name)
{
    m_Definitions.Remove(name);
}

bool CDefineParser::Serialize(Serialization::IWriteDataStream& stream) const
{
    const std::int32_t count = static_cast<std::int32_t>(m_Definitions.Count());
    if (!stream.WriteInt32("itemsCount", count))
        return false;
    Serialization::CItemNameBuilder names("item");
    std::int32_t written = 0;
    bool result = true;
    m_Definitions.ForEach([&](const char* name, const std::unique_ptr<CNamedAttributes>& attributes) {
        if (!result)
            return;
        Serialization::CSerializableNamedAttributes value(attributes.get());
        const Serialization::TSerializableNamedPointer<Serialization::CSerializableNamedAttributes> item(name, &value);
        result = stream.WriteObject(names.GetItemName(written), item);
        if (result)
            ++written;
    });
    return result;
}

bool CDefineParser::DeSerialize(const Serialization::IReadDataStream& stream)
{
    std::int32_t count = 0;
    if (!stream.ReadInt32("itemsCount", count))
        return false;
    Serialization::CItemNameBuilder names("item");
    for (std::int32_t i = 0; i < count; ++i)
    {
        auto attributes = std::make_unique<CNamedAttributes>();
        Serialization::CSerializableNamedAttributes value(attributes.get());
        Serialization::TSerializableNamedPointer<Serialization::CSerializableNamedAttributes> item("", &value);
        if (!stream.ReadObject(names.GetItemName(i), item))
            return false;
        m_Definitions.Set(item.GetName(), std::move(attributes));
    }
    return true;
}

} // namespace Corvel::AppEngine
