/*
 * Checks how a newly created custom property value is given its metadata, the model's exposed
 * objects and the audio settings, first through the free function and then through the callback
 * and the initialisers that do the same for created values. A recording value offers the
 * connection interfaces and notes what reaches it. The callback also tracks values that are still
 * loading, by property index. The callback and the initialisers differ in one respect: the former
 * copies the settings, the latter see the caller's current ones.
 */
#include "Audio/Plugin/CustomPropertyValueConnection.h"

#include "Audio/DSP/IAudioInit.h"
#include "Audio/Plugin/CAudioCustomPropInitFactory.h"
#include "Audio/Plugin/CAudioPluginCustomPropertyInit.h"
#include "Audio/Plugin/CCustomPropertyValuePostCreateCallback.h"
#include "Audio/Plugin/Interfaces/IMetadataConnect.h"
#include "Audio/Plugin/Interfaces/IPreferencesConnect.h"
#include "Audio/PluginHost/ISampleRate.h"
#include "DataModel/CCustomPropertyDelayLoadHandler.h"
#include "DataModel/CCustomPropertyInfo.h"
#include "DataModel/CDynamicObject.h"
#include "DataModel/IDelayLoadedPropertyValue.h"
#include "Tests/DataModel/CustomPropertyTestSupport.h"
#include "Tests/Support/CFakeSkinModel.h"
#include "Tests/Support/CManualThreadInvoker.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Corvel::Audio::Plugin {
namespace {

using DataModel::Objects::CCustomPropertyDelayLoadHandler;
using DataModel::Objects::IDynamicPropertyValue;

// A slot-like value that answers every connection interface and records what it got.
class CConnectableValue : public Corvel::Test::CTestPropertyValue,
                          public IMetadataConnect,
                          public IPreferencesConnect,
                          public DSP::ISampleRate,
                          public DSP::IAudioInit
{
public:
    // Each branch casts to the requested base before the pointer becomes void*. With several bases
    // these subobjects lie at different addresses, so returning plain this would give the caller a
    // wrong pointer once it casts back.
    void* GetInterface(const char* id) override
    {
        // strcmp needs two real strings, so a null id is answered before the comparisons.
        if (id == nullptr)
            return nullptr;
        if (std::strcmp(id, IMetadataConnect::kInterfaceID) == 0)
            return static_cast<IMetadataConnect*>(this);
        if (std::strcmp(id, IPreferencesConnect::kInterfaceID) == 0)
            return static_cast<IPreferencesConnect*>(this);
        if (std::strcmp(id, DSP::ISampleRate::kInterfaceID) == 0)
            return static_cast<DSP::ISampleRate*>(this);
        if (std::strcmp(id, DSP::IAudioInit::kInterfaceID) == 0)
            return static_cast<DSP::IAudioInit*>(this);
        // Ids not matched above go to the base class, so the interfaces it answers stay available.
        return CTestPropertyValue::GetInterface(id);
    }
    const void* GetInterface(const char* id) const override
    {
        // Shares the one lookup with the other overload; the lookup itself changes nothing in the
        // object.
        return const_cast<CConnectableValue*>(this)->GetInterface(id);
    }

    // The parameter hides the member of the same name, hence this->. Only the address is kept, for
    // comparison with the fixture's metadata.
    void ConnectMetadata(const Runtime::INamedObjectsFactory& metadata) override { this->metadata = &metadata; }
    void DisconnectMetadata() override {}
    void ConnectPreferences(const Runtime::INamedObjectsFactory& preferences) override
    {
        // Valid for the call only: what the model offers is read now.
        std::unique_ptr<Containers::IConstValueIterator<const char*>> names(preferences.NewNameIterator());
        // Starts an empty list even if no names follow, so "connected, nothing offered" differs
        // from "never connected". A second connection replaces the earlier names.
        preferenceNames.emplace();
        for (names->First(); !names->IsEnd(); names->Next())
            preferenceNames->push_back(names->GetCurrent());
    }
    void DisconnectPreferences() override {}
    void SetSampleRate(double rate) override
    {
        sampleRate = rate;
        // Counts calls, not changes, which is how a redundant set becomes visible.
        ++rateSets;
    }
    double GetSampleRate() const override { return sampleRate; }
    void SetAudioConfig(const DSP::CAudioInitInfo& config) override { audio = config; }

    const Runtime::INamedObjectsFactory* metadata = nullptr;
    std::optional<std::vector<std::string>> preferenceNames;
    double sampleRate = 0.0;
    int rateSets = 0;
    // Stays without a value until a configuration arrives, so tests can tell "not handed over"
    // from a default configuration.
    std::optional<DSP::CAudioInitInfo> audio;
};

// Supplies a model with one exposed object, distinct audio settings and a descriptor with
// metadata. Member order matters: the model is given the invoker's address and the descriptor the
// metadata's, so the invoker and the metadata are declared first and destroyed later than their
// users.
struct CModelFixture
{
    CModelFixture()
    {
        model.AddExposed("global.volume", new Runtime::CDynamicObject());
        settings.sampleRate = 48000.0;
        settings.maxBlockSize = 256;
        // Two inputs against one output, so that exchanged channel counts would break the
        // comparison of the whole record.
        settings.inputChannels = 2;
        settings.outputChannels = 1;
        settings.inputBuses = 1;
        settings.outputBuses = 1;
        info.AttachMetadata(&metadata, false);
    }

    Corvel::Test::CManualThreadInvoker invoker;
    Corvel::Test::CFakeSkinModel model{"global", &invoker};
    DSP::CAudioInitInfo settings;
    Corvel::Test::CTestMetadata metadata;
    DataModel::Objects::CCustomPropertyInfo info{"Slot"};
};

TEST(ExposeObjectsToModel, HandsTheValueMetadataModelObjectsAndSettings)
{
    CModelFixture fixture;
    CConnectableValue value;
    ExposeObjectsToModel(value, &fixture.info, &fixture.model, &fixture.settings);
    EXPECT_EQ(value.metadata, &fixture.metadata);
    ASSERT_TRUE(value.preferenceNames.has_value());
    EXPECT_EQ(*value.preferenceNames, std::vector<std::string>{"global.volume"});
    EXPECT_EQ(value.sampleRate, 48000.0);
    ASSERT_TRUE(value.audio.has_value());
    EXPECT_EQ(*value.audio, fixture.settings);

    // The same rate again is not set again.
    ExposeObjectsToModel(value, nullptr, nullptr, &fixture.settings);
    // The value already reports 48000 from the first call, so the count stays at 1 after two
    // calls.
    EXPECT_EQ(value.rateSets, 1);
}

TEST(ExposeObjectsToModel, SkipsWhatIsNotGiven)
{
    CConnectableValue value;
    ExposeObjectsToModel(value, nullptr, nullptr, nullptr);
    EXPECT_EQ(value.metadata, nullptr);
    EXPECT_FALSE(value.preferenceNames.has_value());
    EXPECT_FALSE(value.audio.has_value());

    // A descriptor without metadata hands nothing; a plain value answers nothing.
    DataModel::Objects::CCustomPropertyInfo bare("Bare");
    ExposeObjectsToModel(value, &bare, nullptr, nullptr);
    EXPECT_EQ(value.metadata, nullptr);
    // This fixture offers everything and the value is the side that lacks the interfaces; the call
    // just has to return.
    CModelFixture fixture;
    Corvel::Test::CTestPropertyValue plain(1);
    ExposeObjectsToModel(plain, &fixture.info, &fixture.model, &fixture.settings);
}

TEST(CCustomPropertyValuePostCreateCallback, ConnectsCreatedValuesWithTheConnectedDescriptor)
{
    CModelFixture fixture;
    CCustomPropertyValuePostCreateCallback callback(&fixture.model, fixture.settings, {});
    // A null value is accepted and ignored.
    callback.Execute(nullptr);

    CConnectableValue beforeConnect;
    callback.Execute(&beforeConnect);
    // No descriptor is connected yet, so there is no metadata to hand over, but the model's
    // objects arrive regardless.
    EXPECT_EQ(beforeConnect.metadata, nullptr);
    EXPECT_TRUE(beforeConnect.preferenceNames.has_value());

    callback.Connect(&fixture.info);
    CConnectableValue created;
    callback.Execute(&created);
    EXPECT_EQ(created.metadata, &fixture.metadata);
    ASSERT_TRUE(created.audio.has_value());
    // The callback keeps its own record: later changes of the caller's do not reach it.
    EXPECT_EQ(*created.audio, fixture.settings);
    fixture.settings.sampleRate = 96000.0;
    CConnectableValue later;
    callback.Execute(&later);
    // The rate is 48000 and not the 96000 set just before, because the settings were copied when
    // the callback was constructed.
    EXPECT_EQ(later.sampleRate, 48000.0);
}

TEST(CCustomPropertyValuePostCreateCallback, ReadValuesMoveTheirHandlersRegistration)
{
    Corvel::Test::CTestCustomProperty first;
    Corvel::Test::CTestCustomProperty second;
    CCustomPropertyDelayLoadHandler firstHandler(&first, nullptr);
    CCustomPropertyDelayLoadHandler secondHandler(&second, nullptr);
    // The position in this array is the index OnValueRead() takes: 0 is the first property's
    // handler, 1 the second's.
    CCustomPropertyDelayLoadHandler* handlers[] = {&firstHandler, &secondHandler};
    // Without a model and with default settings, since this test uses only the part that follows
    // loading values.
    CCustomPropertyValuePostCreateCallback callback(nullptr, DSP::CAudioInitInfo(), handlers);

    // A value that is complete: no registration.
    Corvel::Test::CTestPropertyValue plain(1);
    callback.OnValueRead(1, &plain);

    // Read again with a value still loading: nothing to release, one registration.
    auto loading = std::make_shared<Corvel::Test::CDelayedLoad>();
    Corvel::Test::CTestPropertyValue waiting(2);
    waiting.SetDelayed(loading);
    callback.OnValueRead(1, &waiting);
    EXPECT_EQ(loading->GetRegistrations(), 1);

    // Read a third time before it finished: the first load is let go before the next
    // registers, so its completion no longer reaches the property.
    auto next = std::make_shared<Corvel::Test::CDelayedLoad>();
    Corvel::Test::CTestPropertyValue nextWaiting(3);
    nextWaiting.SetDelayed(next);
    callback.OnValueRead(1, &nextWaiting);
    // The order is visible in the counts: the replaced load drops to 0 registrations while the new
    // one has exactly 1.
    EXPECT_EQ(loading->GetRegistrations(), 0);
    EXPECT_EQ(next->GetRegistrations(), 1);
    // Finishes the abandoned load late. The second property has not been set at all, so a stale
    // result cannot overwrite a newer one.
    loading->Complete(new Corvel::Test::CTestPropertyValue(20));
    EXPECT_EQ(second.GetSetCount(), 0);
    next->Complete(new Corvel::Test::CTestPropertyValue(30));
    // Completing the registered load puts its value, 30, into the property and marks the handler
    // as loaded. The other index was never read, so its handler stays unloaded.
    EXPECT_EQ(Corvel::Test::AsTestValue(second.GetValue())->m_A, 30);
    EXPECT_TRUE(secondHandler.IsLoaded());
    EXPECT_FALSE(firstHandler.IsLoaded());

    // No value releases the registration; indexes without a handler are ignored.
    auto pending = std::make_shared<Corvel::Test::CDelayedLoad>();
    Corvel::Test::CTestPropertyValue pendingValue(4);
    pendingValue.SetDelayed(pending);
    callback.OnValueRead(0, &pendingValue);
    EXPECT_EQ(pending->GetRegistrations(), 1);
    callback.OnValueRead(0, nullptr);
    EXPECT_EQ(pending->GetRegistrations(), 0);
    // Two handlers make 0 and 1 the valid indexes; 2 is just past the end and -1 just before the
    // start. Neither may register the value.
    callback.OnValueRead(2, &pendingValue);
    callback.OnValueRead(-1, &pendingValue);
    EXPECT_EQ(pending->GetRegistrations(), 0);
    EXPECT_EQ(first.GetSetCount(), 0);
}

TEST(CAudioCustomPropInitFactory, InitialisersConnectValuesWithTheCurrentSettings)
{
    CModelFixture fixture;
    // Receives the settings by address, so they have to outlive the factory and what it creates.
    CAudioCustomPropInitFactory factory(&fixture.model, &fixture.settings);
    DataModel::Objects::ICustomPropertyInitFactory& asInterface = factory;
    // The caller owns what Create() returns. Each call gives a separate object, so a descriptor
    // connected to one does not reach the other.
    std::unique_ptr<DataModel::Objects::ICustomPropertyInit> init(asInterface.Create());
    ASSERT_NE(init, nullptr);
    std::unique_ptr<DataModel::Objects::ICustomPropertyInit> other(asInterface.Create());
    EXPECT_NE(init.get(), other.get());

    init->Execute(nullptr);
    init->Connect(&fixture.info);
    // The settings are those current when the value is made.
    fixture.settings.sampleRate = 44100.0;
    CConnectableValue value;
    init->Execute(&value);
    EXPECT_EQ(value.metadata, &fixture.metadata);
    // Reads 44100, changed after the initialiser was created and connected; a copy taken at
    // creation would still say 48000.
    EXPECT_EQ(value.sampleRate, 44100.0);
    ASSERT_TRUE(value.audio.has_value());
    EXPECT_EQ(value.audio->maxBlockSize, 256);
    ASSERT_TRUE(value.preferenceNames.has_value());
    EXPECT_EQ(value.preferenceNames->size(), 1u);

    // Another initialiser is not connected to any descriptor yet.
    CConnectableValue unconnected;
    other->Execute(&unconnected);
    EXPECT_EQ(unconnected.metadata, nullptr);

    // With neither model nor settings there is nothing to pass on, and executing it leaves the
    // value untouched.
    CAudioPluginCustomPropertyInit bare(nullptr, nullptr);
    CConnectableValue untouched;
    bare.Execute(&untouched);
    EXPECT_FALSE(untouched.audio.has_value());
    EXPECT_FALSE(untouched.preferenceNames.has_value());
}

} // namespace
} // namespace Corvel::Audio::Plugin
