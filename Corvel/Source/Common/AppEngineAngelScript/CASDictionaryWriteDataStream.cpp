/*
 * Stores a serializer's values as dictionary entries in the forms the read stream asks for. Narrow
 * numbers pass through the 64-bit writers, and data becomes a Base64 string entry. A nested object
 * is first written to a fresh dictionary by a child stream sharing the root, and is then attached
 * to its parent.
 */
#include "AppEngineAngelScript/CASDictionaryWriteDataStream.h"

#include "AppEngineAngelScript/ScriptDictionaryContext.h"
#include "Core/Base64.h"
#include "Core/CNamedAttributes.h"
#include "Serialization/ISerialize.h"

#include <angelscript/scriptdictionary.h>

#include <string>

namespace Corvel::AngelScriptEngine {

CASDictionaryWriteDataStream::CASDictionaryWriteDataStream(asIScriptEngine* engine,
                                                           CScriptDictionary* dictionary,
                                                           const CASDictionaryWriteDataStream* root)
    : m_pEngine(engine), m_pDictionary(dictionary), m_pRoot(root != nullptr ? root : this),
      m_StringTypeId(engine != nullptr ? engine->GetTypeIdByDecl("string") : 0),
      m_DictionaryHandleTypeId(engine != nullptr ? engine->GetTypeIdByDecl("dictionary@") : 0)
{
}

CASDictionaryWriteDataStream::~CASDictionaryWriteDataStream() = default;

bool CASDictionaryWriteDataStream::CanWrite(const char* name) const
{
    return name != nullptr && m_pDictionary != nullptr;
}

bool CASDictionaryWriteDataStream::WriteBool(const char* name, const bool& value)
{
    if (!CanWrite(name))
        return false;
    // Set takes a non-const pointer, so the const value is copied to a local first.
    bool stored = value;
    m_pDictionary->Set(name, &stored, asTYPEID_BOOL);
    return true;
}

bool CASDictionaryWriteDataStream::WriteInt32(const char* name, const int32_t& value)
{
    return WriteInt64(name, static_cast<int64_t>(value));
}

bool CASDictionaryWriteDataStream::WriteInt64(const char* name, const int64_t& value)
{
    if (!CanWrite(name))
        return false;
    // The cast selects the asINT64 overload; where int64_t is another type, the call would be
    // ambiguous with the double one.
    m_pDictionary->Set(name, static_cast<asINT64>(value));
    return true;
}

bool CASDictionaryWriteDataStream::WriteFloat(const char* name, const float& value)
{
    // Widening is exact for finite values, so ReadFloat narrows 0.1f back to the same float.
    return WriteDouble(name, static_cast<double>(value));
}

bool CASDictionaryWriteDataStream::WriteDouble(const char* name, const double& value)
{
    if (!CanWrite(name))
        return false;
    m_pDictionary->Set(name, value);
    return true;
}

bool CASDictionaryWriteDataStream::WriteString(const char* name, const char* text)
{
    if (!CanWrite(name) || m_StringTypeId <= 0)
        return false;
    // A null text is stored as an empty string and therefore reads back as empty, not as null.
    std::string stored(text != nullptr ? text : "");
    m_pDictionary->Set(name, &stored, m_StringTypeId);
    return true;
}

bool CASDictionaryWriteDataStream::WriteData(const char* name, const void* data, uint64_t size)
{
    // Null data is accepted with size 0 only, which lets an empty block be written.
    if (!CanWrite(name) || m_StringTypeId <= 0 || (data == nullptr && size > 0))
        return false;
    char* encoded = Core::Base64Encode(data, static_cast<std::size_t>(size));
    if (encoded == nullptr)
        return false;
    // The string type id makes Set expect a std::string object, so the encoded characters are
    // copied into one and the encoder's array is freed straight away.
    std::string stored(encoded);
    delete[] encoded;
    m_pDictionary->Set(name, &stored, m_StringTypeId);
    return true;
}

bool CASDictionaryWriteDataStream::WriteObject(const char* name, const Serialization::ISerialize& serializer)
{
    if (!CanWrite(name) || m_DictionaryHandleTypeId <= 0)
        return false;
    CScriptDictionary* nested = CScriptDictionary::Create(m_pEngine);
    if (nested == nullptr)
        return false;
    bool result = false;
    {
        // Passing m_pRoot on lets the object ask for the context while its own dictionary is not
        // yet attached to the parent.
        CASDictionaryWriteDataStream stream(m_pEngine, nested, m_pRoot);
        result = serializer.Serialize(stream);
    }
    // A refused object leaves nothing behind: the entry holds the only other reference.
    if (result)
        m_pDictionary->Set(name, &nested, m_DictionaryHandleTypeId);
    // Drops the reference from Create. After a successful write the entry keeps the dictionary
    // alive with the reference Set added.
    nested->Release();
    return result;
}

const Containers::INamedAttributes* CASDictionaryWriteDataStream::GetContext() const
{
    // The request goes up to the root, whose dictionary holds the metadata; a nested stream's own
    // m_pContext stays empty.
    if (m_pRoot != this)
        return m_pRoot->GetContext();
    return CachedScriptDictionaryContext(m_pContext, m_pDictionary, m_DictionaryHandleTypeId, m_StringTypeId);
}

} // namespace Corvel::AngelScriptEngine
