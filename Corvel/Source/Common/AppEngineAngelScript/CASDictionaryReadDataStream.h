#pragma once

#include "Serialization/IReadDataStream.h"

#include <angelscript.h>

#include <memory>
#include <string>

BEGIN_AS_NAMESPACE
class CScriptDictionary;
END_AS_NAMESPACE

namespace Corvel::Containers {
class CNamedAttributes;
}

namespace Corvel::AngelScriptEngine {

using asIScriptEngine = AS_NAMESPACE_QUALIFIER asIScriptEngine;

// Reads an object's values out of a script dictionary, as CASDictionaryWriteDataStream
// stores them: numbers and bools (or a text holding one), strings, Base64 text for
// data and nested dictionaries for objects. The dictionary is not owned and takes no
// reference; it must not change while the stream reads it. One thread.
class CASDictionaryReadDataStream : public virtual Serialization::IReadDataStream
{
public:
    // Nested objects deeper than this are refused: a dictionary can hold itself.
    static constexpr int kMaxNesting = 256;

    // A null root makes the stream its own root, which answers context requests.
    CASDictionaryReadDataStream(asIScriptEngine* engine, AS_NAMESPACE_QUALIFIER CScriptDictionary* dictionary,
                                const CASDictionaryReadDataStream* root = nullptr);
    ~CASDictionaryReadDataStream() override;
    CASDictionaryReadDataStream(const CASDictionaryReadDataStream&) = delete;
    CASDictionaryReadDataStream& operator=(const CASDictionaryReadDataStream&) = delete;

    bool IsPartial() const override;
    bool ReadBool(const char* name, bool& value) const override;
    bool ReadInt32(const char* name, int32_t& value) const override;
    bool ReadInt64(const char* name, int64_t& value) const override;
    bool ReadFloat(const char* name, float& value) const override;
    bool ReadDouble(const char* name, double& value) const override;
    bool ReadString(const char* name, char*& value) const override;
    // Data is Base64 text; text that is not Base64 fails the read.
    bool ReadData(const char* name, void*& data, int32_t& size) const override;
    bool ReadData64(const char* name, void*& data, uint64_t& size) const override;
    bool ReadObject(const char* name, Serialization::IDeSerialize& deserializer) const override;
    bool ReadBuffer(const char* name, void* buffer, uint64_t& size) const override;
    // The string entries of the root dictionary's "[@METADATA]" sub-dictionary, read on
    // the first request that finds it; null without one.
    const Containers::INamedAttributes* GetContext() const override;

private:
    CASDictionaryReadDataStream(asIScriptEngine* engine, AS_NAMESPACE_QUALIFIER CScriptDictionary* dictionary,
                                const CASDictionaryReadDataStream* root, int depth);

    bool ReadText(const char* name, std::string& text) const;
    // The entry's text when it is Base64 (a NUL inside cannot be).
    bool ReadBase64(const char* name, std::string& text) const;

    asIScriptEngine* m_pEngine;
    AS_NAMESPACE_QUALIFIER CScriptDictionary* m_pDictionary;
    mutable std::unique_ptr<Containers::CNamedAttributes> m_pContext;
    const CASDictionaryReadDataStream* m_pRoot;
    int m_StringTypeId;
    int m_DictionaryHandleTypeId;
    int m_Depth;
};

} // namespace Corvel::AngelScriptEngine
