/*
 * Wraps a CAudioData member as a property value, with type information that carries the same class
 * identifier as GetTypeID. The samples are filled in through GetData, since DeSerialize does not
 * supply them.
 */
#pragma once

#include "Audio/PluginHost/CAudioData.h"
#include "DataModel/IDynamicPropertyValue.h"

namespace Corvel::Audio {

// Audio data embedded by value: written, never read back; its clone is a
// CAudioDataPropertyValue holding a copy.
class CDSPAudioDataPropertyValue : public virtual DataModel::Objects::IDynamicPropertyValue
{
public:
    static constexpr const char* kClassID = "{E0891B28-5F48-4F15-A3C6-868DFB446586}";

    CDSPAudioDataPropertyValue() = default;
    // With copying closed off, Clone is the way to duplicate the data, and it returns an object of
    // another class.
    CDSPAudioDataPropertyValue(const CDSPAudioDataPropertyValue&) = delete;
    CDSPAudioDataPropertyValue& operator=(const CDSPAudioDataPropertyValue&) = delete;

    const void* GetInterface(const char* interfaceID) const override;
    void* GetInterface(const char* interfaceID) override;
    ~CDSPAudioDataPropertyValue() override = default;
    IDynamicPropertyValue* Clone() const override;
    bool Equals(const IDynamicPropertyValue& other) const override;
    const char* GetTypeID() const override { return kClassID; }
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    // The reference is valid as long as this value lives. Changes made through it show in Equals,
    // Serialize and later clones, but not in clones already made.
    CAudioData& GetData() { return m_Data; }

private:
    CAudioData m_Data;
};

} // namespace Corvel::Audio

namespace Corvel::Runtime {
template <>
struct TTypeInfo<Audio::CDSPAudioDataPropertyValue>
{
    static const char* GetID() { return Audio::CDSPAudioDataPropertyValue::kClassID; }
    static const char* GetName() { return "Audio::CDSPAudioDataPropertyValue"; }
};
} // namespace Corvel::Runtime
