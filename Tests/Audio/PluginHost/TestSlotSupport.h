#pragma once

#include "Audio/DSP/CFilterProperties.h"
#include "Audio/PluginHost/CBuiltInPluginPropertyValue.h"
#include "Core/INamedAttributes.h"
#include "Containers/TCollection.h"
#include "DataModel/CCaptureParam.h"
#include "DataModel/CLogPositionMapper.h"
#include "DataModel/CParamInfo.h"
#include "Runtime/CObjectsFactory.h"
#include "Runtime/TObjectFactory.h"
#include "Serialization/IReadDataStream.h"
#include "Serialization/IWriteDataStream.h"
#include "Tests/Audio/PluginHost/TestAudioPlugin.h"

#include <atomic>
#include <string>
#include <cstdint>
#include <thread>
#include <vector>

namespace Corvel::Audio::PluginHost::TestSupport {

// An identity processor with two hosted parameters ("Level", linear 0 to 1, and
// "Frequency", logarithmic 100 to 1000) that logs parameter hand-overs and blocks in
// the order they come.
class CParamsTestProcessor : public CIdentityTestProcessor
{
public:
    struct CEvent
    {
        std::int32_t parameter; // -1: a block
        double value;
    };

    CParamsTestProcessor(std::int32_t inputs = 2, std::int32_t outputs = 2)
        : CIdentityTestProcessor(inputs, outputs)
    {
        using namespace DataModel::Objects;
        auto* level = new CCaptureParam;
        level->GetInfo() = CParamInfo(kParamReal, "Level", nullptr, nullptr, nullptr, 0.0, 1.0, 0.5);
        m_Parameters.Add(level);
        auto* frequency = new CCaptureParam;
        frequency->GetInfo() = CParamInfo(kParamReal, "Frequency", "Hz", nullptr, nullptr, 100.0, 1000.0, 100.0,
                                          new CLogPositionMapper(kParamReal, 100.0, 1000.0));
        m_Parameters.Add(frequency);
        log.reserve(256);
    }

    Containers::IVector<Parameter>& GetParameters() override { return m_Parameters; }
    const Containers::IConstVector<Parameter>& GetParameters() const override { return m_Parameters; }
    void SetParameterValue(std::int32_t index, double value) override
    {
        if (log.size() < log.capacity())
            log.push_back({index, value});
        CIdentityTestProcessor::SetParameterValue(index, value);
    }
    void Process(const DSP::CProcessData& data) override
    {
        if (log.size() < log.capacity())
            log.push_back({-1, 0.0});
        CIdentityTestProcessor::Process(data);
    }

    std::vector<CEvent> log;

private:
    CoreUtilities::TCollection<DataModel::Objects::CCaptureParam, Parameter, Containers::IVector<Parameter>>
        m_Parameters;
};

// Tells when, and on which thread, one test plug-in was deleted.
struct CDeletionProbe
{
    std::atomic<bool> deleted{false};
    std::atomic<std::thread::id> thread{};
};

// The number of built-in test plug-ins made so far in the process.
inline std::atomic<int>& GetBuiltInTestPluginCount()
{
    static std::atomic<int> count{0};
    return count;
}

// A plug-in registered as built in under kClassID: identity audio, the two parameters
// above, and a state of one number ("value") saved as an attribute. It records the
// "host_controller_locked" context entry of the last state it read. Copies of slot
// values may be released later by the shared release thread, so tests follow single
// instances (serial, probe), never process-wide deletion counts.
class CBuiltInTestPlugin : public virtual Plugin::IAudioPlugin
{
public:
    static constexpr const char* kClassID = "{7C1D2A40-5B3E-4F0A-9E61-2D8C4B7A1E05}";

    CBuiltInTestPlugin()
        : serial(GetBuiltInTestPluginCount().fetch_add(1) + 1)
    {
    }
    ~CBuiltInTestPlugin() override
    {
        if (probe != nullptr)
        {
            probe->thread = std::this_thread::get_id();
            probe->deleted = true;
        }
    }

    bool Serialize(Serialization::IWriteDataStream& stream) const override { return stream.WriteDouble("value", value); }
    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        const Containers::INamedAttributes* context = stream.GetContext();
        const char* locked = context != nullptr ? context->GetValue("host_controller_locked") : nullptr;
        lastLockedContext = locked != nullptr ? locked : "";
        return stream.ReadDouble("value", value);
    }
    const DSP::IConstFilterProductInfo& GetProductInfo() const override { return m_Info; }
    Plugin::IAudioProcessor& GetAudioProcessor() override { return processor; }
    Plugin::IPluginEditor* GetEditor() override { return nullptr; }
    Containers::IVector<Plugin::IPreset>* GetPresets() override { return nullptr; }
    DataModel::IFileLoader* GetPresetFileLoader() override { return nullptr; }
    DataModel::IFileSaver* GetPresetFileSaver() override { return nullptr; }
    Plugin::IPresetsManager* GetPresetsManager() override { return nullptr; }

    // Distinguishes instances, whatever the addresses they reuse.
    const int serial;
    // Told of the deletion when set.
    CDeletionProbe* probe = nullptr;
    double value = 0.0;
    std::string lastLockedContext;
    CParamsTestProcessor processor;

private:
    DSP::CFilterProductInfo m_Info{"Ferrand Audio", "Built-in Test"};
};

} // namespace Corvel::Audio::PluginHost::TestSupport

namespace Corvel::Runtime {

template <>
struct TTypeInfo<Audio::PluginHost::TestSupport::CBuiltInTestPlugin>
{
    static const char* GetID() { return Audio::PluginHost::TestSupport::CBuiltInTestPlugin::kClassID; }
    static const char* GetName() { return "Audio::PluginHost::TestSupport::CBuiltInTestPlugin"; }
};

} // namespace Corvel::Runtime

namespace Corvel::Audio::PluginHost::TestSupport {

inline const bool g_BuiltInTestPluginRegistered = Runtime::RegisterObjectFactory(
    CBuiltInTestPlugin::kClassID, Plugin::IAudioPlugin::kInterfaceID,
    &Runtime::TObjectFactory<CBuiltInTestPlugin, Plugin::IAudioPlugin>::GetInstance());

// A custom property item (one reference, the caller's) holding a built-in slot around
// the plug-in, which it takes over; null plug-in: an empty slot.
inline DSP::ICustomPropertyItem* MakeSlotItem(Plugin::IAudioPlugin* plugin, const char* id = "{test}")
{
    auto* value = new CBuiltInPluginPropertyValue;
    value->LoadPlugin(plugin, id);
    return DSP::CFilterProperties::CreateCustomPropertyItem(value);
}

// The slot value an item holds.
inline CBuiltInPluginPropertyValue& SlotOf(DSP::ICustomPropertyItem& item)
{
    return const_cast<CBuiltInPluginPropertyValue&>(dynamic_cast<const CBuiltInPluginPropertyValue&>(item.Get()));
}

} // namespace Corvel::Audio::PluginHost::TestSupport
