#pragma once

#include "AppEngine/TCharStringMap.h"
#include "Core/CNamedAttributes.h"
#include "Serialization/ISerializable.h"

#include <memory>

namespace Corvel::Core {
class IMessageLog;
}

namespace Corvel::AppEngine {

// The element definitions of a skin: names that stand for a base element with
// default attributes. Without a message log, definition problems are silent.
class CDefineParser : public virtual Serialization::ISerializable
{
public:
    explicit CDefineParser(Core::IMessageLog* log);
    CDefineParser(const CDefineParser&) = delete;
    CDefineParser& operator=(const CDefineParser&) = delete;

    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    ~CDefineParser() override;
    // Replaces an existing definition of the name, with a warning.
    virtual void AddDefinition(const char* name, const Containers::IConstNamedAttributes& attributes);
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;
    // Stores a valid definition under a new name.
    virtual void InsertDefinition(const char* name, const Containers::IConstNamedAttributes& attributes);

    void Clear();
    // Adds copies of the other's definitions; names defined here keep their own.
    void CopyFrom(const CDefineParser& other);
    // Adds the definition's attributes that the element lacks and returns the base
    // type; null (attributes untouched) when the name is not defined.
    const char* Resolve(const char* name, Containers::INamedAttributes& attributes) const;
    const char* GetBaseType(const char* name) const;
    void Undefine(const char* name);
    std::size_t Count() const { return m_Definitions.Count(); }

private:
    void Log(int type, const char* name, const char* text) const;

    Core::IMessageLog* m_pMessageLog;
    TCharStringMap<std::unique_ptr<Containers::CNamedAttributes>> m_Definitions;
};

} // namespace Corvel::AppEngine
