#pragma once

#include "Audio/PluginHost/IAudioData.h"
#include "Audio/PluginHost/ISampleRate.h"
#include "Core/MTRefCountItem.h"
#include "Core/OwnedPtr.h"
#include "DataModel/IDynamicPropertyValue.h"

namespace Corvel::Audio {

// A custom property value holding audio data as loaded, and, while it follows a
// processing rate, that data converted to the rate. Clones share both holders.
class CAudioDataPropertyValue : public virtual DataModel::Objects::IDynamicPropertyValue,
                                public virtual DSP::ISampleRate
{
public:
    static constexpr const char* kClassID = "{81C2491E-6BA9-4C43-BCC7-D3231E48DE2F}";
    static constexpr const char* kAudioDataInterfaceID = "{629F8BB5-C3C2-4F6E-8C12-F93F8A275F4F}";
    using Holder = Core::MTRefCountItem<DSP::IAudioData&, Core::OwnedPtr<DSP::IAudioData>>;

    CAudioDataPropertyValue() = default;
    // Takes over one count of the loaded holder (null for no data).
    CAudioDataPropertyValue(Holder* loaded, bool autoResample);
    CAudioDataPropertyValue(const CAudioDataPropertyValue&) = delete;
    CAudioDataPropertyValue& operator=(const CAudioDataPropertyValue&) = delete;

    const void* GetInterface(const char* interfaceID) const override;
    void* GetInterface(const char* interfaceID) override;
    ~CAudioDataPropertyValue() override;
    IDynamicPropertyValue* Clone() const override;
    bool Equals(const IDynamicPropertyValue& other) const override;
    const char* GetTypeID() const override { return kClassID; }
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;
    double GetSampleRate() const override { return m_TargetRate; }
    void SetSampleRate(double sampleRate) override;

    const DSP::IAudioData* GetCurrentData() const { return m_pCurrent; }
    bool GetAutoResample() const { return m_AutoResample; }

private:
    void UpdateConvertedData();
    void ReleaseHolders();

    Holder* m_pLoaded = nullptr;
    Holder* m_pConverted = nullptr;
    DSP::IAudioData* m_pCurrent = nullptr;
    double m_TargetRate = 0.0;
    bool m_AutoResample = true;
};

// Same samples over the whole length at the same rate; both null counts as equal.
bool AudioDataEqual(const DSP::IAudioData* a, const DSP::IAudioData* b);

} // namespace Corvel::Audio

namespace Corvel::Runtime {
template <>
struct TTypeInfo<Audio::CAudioDataPropertyValue>
{
    static const char* GetID() { return Audio::CAudioDataPropertyValue::kClassID; }
    static const char* GetName() { return "Audio::CAudioDataPropertyValue"; }
};
} // namespace Corvel::Runtime
