/*
 * Turns entries of a script dictionary back into native values for a deserializer. Scalar reads
 * ask the dictionary for the typed value first and fall back to parsing a text entry; data reads
 * decode Base64 text. Nested objects are read through a child stream that shares the root, so
 * context requests end at one cache. A read that fails leaves the caller's value alone, except
 * that ReadBuffer reports the size it needs.
 */
#include "AppEngineAngelScript/CASDictionaryReadDataStream.h"

#include "AppEngineAngelScript/ScriptDictionaryContext.h"
#include "Core/Base64.h"
#include "Core/CNamedAttributes.h"
#include "Serialization/IDeSerialize.h"

#include <angelscript/scriptdictionary.h>

#include <locale>
#include <new>
#include <sstream>

namespace Corvel::AngelScriptEngine {

namespace {

// The number at the start of the text (white space before it skipped, anything after
// it ignored), read in the "C" locale; a bool is the number 0 or 1. The value is
// only written when a number was found.
template <class T> bool ReadNumberFromText(const std::string& text, T& value)
{
    // A new stream takes the global locale, whose separators could misread a text such as 1.5,
    // hence the imbue before the first extraction.
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    T parsed{};
    in >> parsed;
    // Tests fail and not eof: reading "42" reaches the end of the text, which is no error.
    if (in.fail())
        return false;
    value = parsed;
    return true;
}

} // namespace

CASDictionaryReadDataStream::CASDictionaryReadDataStream(asIScriptEngine* engine,
                                                         CScriptDictionary* dictionary,
                                                         const CASDictionaryReadDataStream* root)
    : CASDictionaryReadDataStream(engine, dictionary, root, 0)
{
}

// Both type ids are looked up once per stream. Without an engine they are 0, and an unknown
// declaration gives a negative id, so the readers accept only ids above 0.
CASDictionaryReadDataStream::CASDictionaryReadDataStream(asIScriptEngine* engine,
                                                         CScriptDictionary* dictionary,
                                                         const CASDictionaryReadDataStream* root, int depth)
    : m_pEngine(engine), m_pDictionary(dictionary), m_pRoot(root != nullptr ? root : this),
      m_StringTypeId(engine != nullptr ? engine->GetTypeIdByDecl("string") : 0),
      m_DictionaryHandleTypeId(engine != nullptr ? engine->GetTypeIdByDecl("dictionary@") : 0), m_Depth(depth)
{
}

CASDictionaryReadDataStream::~CASDictionaryReadDataStream() = default;

bool CASDictionaryReadDataStream::IsPartial() const
{
    return false;
}

bool CASDictionaryReadDataStream::ReadText(const char* name, std::string& text) const
{
    return name != nullptr && m_pDictionary != nullptr && m_StringTypeId > 0 &&
           m_pDictionary->Get(name, &text, m_StringTypeId);
}

bool CASDictionaryReadDataStream::ReadBase64(const char* name, std::string& text) const
{
    // The decoders get a C string and would stop at an inner NUL, silently dropping the rest of
    // the text.
    return ReadText(name, text) && text.find('\0') == std::string::npos;
}

bool CASDictionaryReadDataStream::ReadBool(const char* name, bool& value) const
{
    if (name == nullptr || m_pDictionary == nullptr)
        return false;
    // The dictionary writes its answer even when it fails, so it gets a scratch value.
    bool stored = false;
    if (m_pDictionary->Get(name, &stored, asTYPEID_BOOL))
    {
        value = stored;
        return true;
    }
    // Without boolalpha only a number is taken: "1" gives true, while "true" and "2" fail.
    std::string text;
    return ReadText(name, text) && ReadNumberFromText(text, value);
}

bool CASDictionaryReadDataStream::ReadInt32(const char* name, int32_t& value) const
{
    int64_t wide = value;
    if (ReadInt64(name, wide))
    {
        // Keeps the low 32 bits of a wider entry: 4294967295 becomes -1 and 4294967296 becomes 0.
        value = static_cast<int32_t>(static_cast<uint32_t>(wide));
        return true;
    }
    std::string text;
    return ReadText(name, text) && ReadNumberFromText(text, value);
}

bool CASDictionaryReadDataStream::ReadInt64(const char* name, int64_t& value) const
{
    if (name == nullptr || m_pDictionary == nullptr)
        return false;
    // Get takes a reference to asINT64, which may be a different 64-bit type than int64_t, so the
    // answer goes through a local of that exact type.
    asINT64 stored = 0;
    if (m_pDictionary->Get(name, stored))
    {
        value = stored;
        return true;
    }
    std::string text;
    return ReadText(name, text) && ReadNumberFromText(text, value);
}

bool CASDictionaryReadDataStream::ReadFloat(const char* name, float& value) const
{
    double wide = value;
    if (ReadDouble(name, wide))
    {
        value = static_cast<float>(wide);
        return true;
    }
    std::string text;
    return ReadText(name, text) && ReadNumberFromText(text, value);
}

bool CASDictionaryReadDataStream::ReadDouble(const char* name, double& value) const
{
    if (name == nullptr || m_pDictionary == nullptr)
        return false;
    double stored = 0;
    if (m_pDictionary->Get(name, stored))
    {
        value = stored;
        return true;
    }
    std::string text;
    return ReadText(name, text) && ReadNumberFromText(text, value);
}

bool CASDictionaryReadDataStream::ReadString(const char* name, char*& value) const
{
    std::string text;
    if (!ReadText(name, text))
        return false;
    // The caller receives this new[] array and has to free it.
    char* copy = new (std::nothrow) char[text.size() + 1];
    if (copy == nullptr)
        return false;
    // std::string::copy writes no terminator, so the next line adds it in the extra byte.
    text.copy(copy, text.size());
    copy[text.size()] = '\0';
    value = copy;
    return true;
}

bool CASDictionaryReadDataStream::ReadData(const char* name, void*& data, int32_t& size) const
{
    std::string text;
    if (!ReadBase64(name, text))
        return false;
    int32_t decodedSize = 0;
    char* decoded = Core::Base64DecodeToInt(text.c_str(), decodedSize);
    if (decoded == nullptr)
        return false;
    // The decoder's buffer passes to the caller; both outputs are set only once decoding has
    // succeeded.
    data = decoded;
    size = decodedSize;
    return true;
}

bool CASDictionaryReadDataStream::ReadData64(const char* name, void*& data, uint64_t& size) const
{
    std::string text;
    if (!ReadBase64(name, text))
        return false;
    uint64_t decodedSize = 0;
    char* decoded = Core::Base64Decode(text.c_str(), decodedSize);
    if (decoded == nullptr)
        return false;
    data = decoded;
    size = decodedSize;
    return true;
}

// On entry size is the capacity of the buffer, on return the bytes needed or decoded. A null
// buffer only asks for the size. If 3 bytes are needed and size is 2, size becomes 3, nothing is
// decoded and the call returns false, so the caller can retry.
bool CASDictionaryReadDataStream::ReadBuffer(const char* name, void* buffer, uint64_t& size) const
{
    std::string text;
    if (!ReadBase64(name, text))
        return false;
    const std::size_t needed = Core::Base64DecodedSize(text.c_str(), text.size());
    if (needed == 0 && !text.empty())
        return false; // not Base64
    if (buffer == nullptr)
    {
        size = needed;
        return true;
    }
    if (size < needed)
    {
        size = needed;
        return false;
    }
    size = Core::Base64DecodeInto(buffer, text.c_str());
    return true;
}

bool CASDictionaryReadDataStream::ReadObject(const char* name,
                                             Serialization::IDeSerialize& deserializer) const
{
    // A stream at depth 255 may still open a child at 256, which then refuses to go deeper. This
    // ends the recursion into a dictionary that contains itself before it exhausts the stack.
    if (name == nullptr || m_pDictionary == nullptr || m_DictionaryHandleTypeId <= 0 ||
        m_Depth >= kMaxNesting)
        return false;
    CScriptDictionary* nested = nullptr;
    // Getting through a handle type id adds a reference to the nested dictionary, which the
    // Release below gives back. A stored null handle counts as a failed read.
    if (!m_pDictionary->Get(name, &nested, m_DictionaryHandleTypeId) || nested == nullptr)
        return false;
    bool result = false;
    {
        // The inner block destroys this stream before the Release, as it holds an uncounted
        // pointer to the nested dictionary.
        const CASDictionaryReadDataStream stream(m_pEngine, nested, m_pRoot, m_Depth + 1);
        result = deserializer.DeSerialize(stream);
    }
    nested->Release();
    return result;
}

const Containers::INamedAttributes* CASDictionaryReadDataStream::GetContext() const
{
    // Only the root fills its m_pContext. Nested streams hold a plain pointer to the root, so it
    // has to outlive them.
    if (m_pRoot != this)
        return m_pRoot->GetContext();
    return CachedScriptDictionaryContext(m_pContext, m_pDictionary, m_DictionaryHandleTypeId, m_StringTypeId);
}

} // namespace Corvel::AngelScriptEngine
