/*
 * Saves, restores, copies and compares the record of what a sub-skin shows. Writing and reading
 * share the three field names below, and the source type travels as a word instead of its number.
 * Equality reuses the serialization: two states match when their saved documents do. A
 * registration made during static initialization lets the object factory create the record from
 * its class ID.
 */
#include "AppEngine/SkinUI/CSubSkinPersistentData.h"

#include "Runtime/CObjectsFactory.h"
#include "Runtime/TObjectFactory.h"
#include "Serialization/CXmlDataObject.h"
#include "Serialization/IReadDataStream.h"
#include "Serialization/IWriteDataStream.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>

namespace Corvel::AppEngine
{

namespace
{

using DataModel::Objects::IDynamicPropertyValue;

[[maybe_unused]] const bool s_Registered = Runtime::RegisterObjectFactory(
    CSubSkinPersistentData::kClassID, IDynamicPropertyValue::kInterfaceID,
    &Runtime::TObjectFactory<CSubSkinPersistentData, IDynamicPropertyValue>::GetInstance());

// These names and words are the saved format, so changing one leaves that field of existing
// records unread.
constexpr char kSourceTypeField[] = "srcType";
constexpr char kSourceField[] = "src";
constexpr char kStateField[] = "state";
constexpr char kFileText[] = "file";
constexpr char kStringText[] = "string";

// The state as a saved document, for comparing two states; empty when it cannot be saved.
std::string SavedText(const CModelState& state)
{
    Serialization::CXmlDataObject document("state");
    if (!state.Serialize(document))
        return std::string();
    char* text = nullptr;
    if (!document.SaveToString(text) || text == nullptr)
        return std::string();
    // The buffer is the caller's to free with delete[], which the holder does after the copy is
    // returned.
    const std::unique_ptr<char[]> owned(text);
    return std::string(text);
}

} // namespace

CSubSkinPersistentData::CSubSkinPersistentData(DataModel::Objects::ICustomPropertyInitFactory* provider)
    : m_State(provider)
{
}

IDynamicPropertyValue* CSubSkinPersistentData::Clone() const
{
    // Null when the allocation fails.
    return new (std::nothrow) CSubSkinPersistentData(*this);
}

bool CSubSkinPersistentData::Equals(const IDynamicPropertyValue& other) const
{
    const CSubSkinPersistentData* record = Cast(other);
    if (record == nullptr)
        return false;
    if (record == this)
        return true;
    // The cheap comparisons come first, so both states are written out only when type and source
    // already agree.
    return m_SourceType == record->m_SourceType && m_Source == record->m_Source &&
           SavedText(m_State) == SavedText(record->m_State);
}

bool CSubSkinPersistentData::Serialize(Serialization::IWriteDataStream& stream) const
{
    bool written = stream.WriteString(kSourceTypeField, m_SourceType == kTextSource ? kStringText : kFileText);
    // The write stands left of "&&" so that it still runs after an earlier field has failed.
    written = stream.WriteString(kSourceField, m_Source.GetString()) && written;
    return stream.WriteObject(kStateField, m_State) && written;
}

bool CSubSkinPersistentData::DeSerialize(const Serialization::IReadDataStream& stream)
{
    char* type = nullptr;
    if (stream.ReadString(kSourceTypeField, type) && type != nullptr)
    {
        const std::unique_ptr<char[]> owned(type);
        if (std::strcmp(type, kFileText) == 0)
            m_SourceType = kFileSource;
        else if (std::strcmp(type, kStringText) == 0)
            m_SourceType = kTextSource;
    }
    char* source = nullptr;
    const bool hasSource = stream.ReadString(kSourceField, source);
    if (hasSource)
    {
        const std::unique_ptr<char[]> owned(source);
        m_Source = Core::CCharString(source);
    }
    const bool hasState = stream.ReadObject(kStateField, m_State);
    // The type has no say in the result: a stream with "src" and "state" but no "srcType" succeeds
    // and leaves the type as it was.
    return (hasSource && hasState) || stream.IsPartial();
}

} // namespace Corvel::AppEngine
