#pragma once

#include "Serialization/IWriteDataStream.h"

#include <angelscript.h>

#include <memory>

BEGIN_AS_NAMESPACE
class CScriptDictionary;
END_AS_NAMESPACE

namespace Corvel::Containers {
class CNamedAttributes;
}

namespace Corvel::AngelScriptEngine {

using asIScriptEngine = AS_NAMESPACE_QUALIFIER asIScriptEngine;

// Writes an object's values into a script dictionary: bools, 64-bit integers (32-bit
// ones widened), doubles (floats widened), strings, data as Base64 text and nested
// objects as new dictionaries. A value replaces any entry of its name. The dictionary
// is not owned and takes no reference. One thread.
class CASDictionaryWriteDataStream : public virtual Serialization::IWriteDataStream
{
public:
    // A null root makes the stream its own root, which answers context requests.
    CASDictionaryWriteDataStream(asIScriptEngine* engine,
                                 AS_NAMESPACE_QUALIFIER CScriptDictionary* dictionary,
                                 const CASDictionaryWriteDataStream* root = nullptr);
    ~CASDictionaryWriteDataStream() override;
    CASDictionaryWriteDataStream(const CASDictionaryWriteDataStream&) = delete;
    CASDictionaryWriteDataStream& operator=(const CASDictionaryWriteDataStream&) = delete;

    bool WriteBool(const char* name, const bool& value) override;
    bool WriteInt32(const char* name, const int32_t& value) override;
    bool WriteInt64(const char* name, const int64_t& value) override;
    bool WriteFloat(const char* name, const float& value) override;
    bool WriteDouble(const char* name, const double& value) override;
    bool WriteString(const char* name, const char* text) override;
    bool WriteData(const char* name, const void* data, uint64_t size) override;
    // The entry appears only when the object's write succeeds.
    bool WriteObject(const char* name, const Serialization::ISerialize& serializer) override;
    // As on the read stream: the root dictionary's "[@METADATA]" strings, or null.
    const Containers::INamedAttributes* GetContext() const override;

private:
    bool CanWrite(const char* name) const;

    asIScriptEngine* m_pEngine;
    AS_NAMESPACE_QUALIFIER CScriptDictionary* m_pDictionary;
    mutable std::unique_ptr<Containers::CNamedAttributes> m_pContext;
    const CASDictionaryWriteDataStream* m_pRoot;
    int m_StringTypeId;
    int m_DictionaryHandleTypeId;
};

} // namespace Corvel::AngelScriptEngine
