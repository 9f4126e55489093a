#pragma once

#include "AppEngine/CModelState.h"
#include "Core/CCharString.h"
#include "DataModel/TOwnClassPropertyValue.h"
#include "Runtime/TTypeInfo.h"

#include <cstdint>

namespace Corvel::AppEngine
{

// What a sub-skin shows, kept with the enclosing skin's state: whether its source is a
// file (0) or inline skin text (1), that path or text, and the persistent values of the
// sub-skin's model.
class CSubSkinPersistentData : public DataModel::Objects::TOwnClassPropertyValue<CSubSkinPersistentData>
{
public:
    static constexpr const char* kClassID = "{C01F507E-1AD7-494C-819F-CD269B04257B}";
    static constexpr std::int32_t kFileSource = 0;
    static constexpr std::int32_t kTextSource = 1;

    // A file source with no path and an empty state whose values take the provider's
    // initialisers (none with null).
    explicit CSubSkinPersistentData(DataModel::Objects::ICustomPropertyInitFactory* provider = nullptr);
    CSubSkinPersistentData(const CSubSkinPersistentData& other) = default;
    CSubSkinPersistentData& operator=(const CSubSkinPersistentData& other) = default;
    ~CSubSkinPersistentData() override = default;

    IDynamicPropertyValue* Clone() const override;
    // Same source type and text, and states that save alike.
    bool Equals(const IDynamicPropertyValue& other) const override;
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    // An unknown "srcType" keeps the type. True when the source and the state were read,
    // or when the stream holds only part of the fields.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    std::int32_t GetSourceType() const { return m_SourceType; }
    void SetSourceType(std::int32_t type) { m_SourceType = type; }
    const Core::CCharString& GetSource() const { return m_Source; }
    void SetSource(const char* source) { m_Source = Core::CCharString(source); }
    CModelState& GetState() { return m_State; }
    const CModelState& GetState() const { return m_State; }

private:
    std::int32_t m_SourceType = kFileSource;
    Core::CCharString m_Source;
    CModelState m_State;
};

} // namespace Corvel::AppEngine

namespace Corvel::Runtime
{

template <>
struct TTypeInfo<AppEngine::CSubSkinPersistentData>
{
    static const char* GetID() { return AppEngine::CSubSkinPersistentData::kClassID; }
    static const char* GetName() { return "AppEngine::CSubSkinPersistentData"; }
};

} // namespace Corvel::Runtime
