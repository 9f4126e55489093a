#pragma once

// A test product for the wrapper's tests: the plug-in core over a filter with the
// layouts a test asks for, on the test's own settings and a message loop that never runs
// (timers fire only when a test calls them). Installed as the product definition, it is
// what the factory's instances are built from; a test may also build a CAUPlug directly.

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "Audio/DSP/CFilterProductInfo.h"
#include "Audio/DSP/CProcessInfo.h"
#include "Audio/Plugin/CAudioPluginSetup.h"
#include "CorvelExt/AUPlugin/AUPluginFactory.h"
#include "CorvelExt/AUPlugin/CAUPlug.h"
#include "Platform/AudioUnit/AudioUnitHost.h"
#include "System/CMessageLoop.h"
#include "Tests/Audio/Plugin/InternalsTestSupport.h"

namespace CorvelExt::AUPlugin::TestSupport
{

// The internals' test filter with the layouts given and a settable latency, counting
// resets and keeping the last processing set-up.
class CLayoutFilter : public Corvel::Audio::Plugin::TestSupport::CInternalsTestFilter
{
public:
    using CBase = Corvel::Audio::Plugin::TestSupport::CInternalsTestFilter;

    CLayoutFilter(const COptions& options, const Corvel::Audio::DSP::CProcessInfo& layouts)
        : CBase(options), m_Layouts(layouts)
    {
    }

    const Corvel::Audio::DSP::IProcessInfo& GetIOConfigurations() const override { return m_Layouts; }
    void Setup(const Corvel::Audio::DSP::CProcessSetup& setup, double sampleRate) override
    {
        ++setups;
        lastSetup = setup;
        lastRate = sampleRate;
        CBase::Setup(setup, sampleRate);
    }

    std::int32_t GetLatency() const override { return latency.load(); } // audio thread

    std::atomic<std::int32_t> latency{0};
    std::atomic<int> resets{0};
    int setups = 0;
    Corvel::Audio::DSP::CProcessSetup lastSetup;
    double lastRate = 0.0;

protected:
    void OnReset() override { resets.fetch_add(1); }

private:
    Corvel::Audio::DSP::CProcessInfo m_Layouts;
};

// What the next core is built with; process-wide, as the product definition is.
class CTestProduct
{
public:
    static CTestProduct& Get()
    {
        static CTestProduct product;
        return product;
    }

    // A core over a new filter with the current layouts and options; the filter is kept
    // in lastFilter (owned by the core).
    static std::unique_ptr<Corvel::Audio::Plugin::CAudioPluginInternalsBase> CreateCore()
    {
        CTestProduct& product = Get();
        if (product.onCreate != nullptr)
            product.onCreate();
        auto* filter = new CLayoutFilter(product.options, product.layouts);
        product.lastFilter.store(filter);
        Corvel::Audio::Plugin::CAudioPluginSetup setup;
        setup.mainFilter = filter;
        setup.productInfo = &product.info;
        Corvel::Audio::Plugin::CAudioPluginInternalsServices services;
        services.loop = &product.loop;
        return std::make_unique<Corvel::Audio::Plugin::TestSupport::CRecordingInternals>(setup, "AU",
                                                                                         product.settings, services);
    }

    // Back to the product's own layouts (stereo with 1/1 and 2/2 alternatives), 11 filter
    // inputs and 3 outputs; installed as the product definition.
    void Reset()
    {
        layouts = Corvel::Audio::DSP::CProcessInfo(2);
        options = Corvel::Audio::Plugin::TestSupport::CInternalsTestFilter::COptions();
        options.params = 11;
        options.outputs = 3;
        onCreate = nullptr;
        definition.addMonoConfiguration = false;
        CAUPlug::SetProductDefinition(&definition);
    }

    Corvel::Audio::DSP::CProcessInfo layouts{2};
    Corvel::Audio::Plugin::TestSupport::CInternalsTestFilter::COptions options;
    // Called at the start of each core's construction.
    void (*onCreate)() = nullptr;
    std::atomic<CLayoutFilter*> lastFilter{nullptr};
    CAUPlug::CProductDefinition definition{&CTestProduct::CreateCore, false};
    const Corvel::Audio::DSP::CFilterProductInfo info{"Ferrand Audio", "AU Probe", "1.31", "", "", 0, "AU Probe"};

private:
    CTestProduct() { Reset(); }

    Corvel::Audio::Plugin::TestSupport::CTestStaticSettings settings;
    Corvel::System::CMessageLoop loop;
};

// The wrapper's component of a type, registered once per process with the factory.
inline AudioComponent FindTestComponent(OSType type)
{
    const AudioComponentDescription description{type, MakeFourCharCode("Sfdl"), MakeFourCharCode("Frnd"), 0, 0};
    AudioComponent found = AudioComponentFindNext(nullptr, &description);
    if (found != nullptr)
        return found;
    CFStringRef name = CFStringCreateWithCString(nullptr, "Ferrand Audio: AU Probe", kCFStringEncodingUTF8);
    found = AudioComponentRegister(&description, name, 66305, &AUPlugFactory);
    CFRelease(name);
    return found;
}

// An instance opened through the host's calls, closed with the object.
class CHostInstance
{
public:
    explicit CHostInstance(OSType type = kAudioUnitType_MusicEffect)
    {
        status = AudioComponentInstanceNew(FindTestComponent(type), &unit);
    }
    ~CHostInstance()
    {
        if (unit != nullptr)
            AudioComponentInstanceDispose(unit);
    }
    CHostInstance(const CHostInstance&) = delete;
    CHostInstance& operator=(const CHostInstance&) = delete;

    AudioComponentInstance unit = nullptr;
    OSStatus status = -1;
};

// A 32-bit float, non-interleaved format with the channel count.
inline AudioStreamBasicDescription MakeFormat(UInt32 channels, Float64 rate = 48000.0)
{
    AudioStreamBasicDescription format{};
    format.mSampleRate = rate;
    format.mFormatID = kAudioFormatLinearPCM;
    format.mFormatFlags = kAudioFormatFlagIsFloat | kAudioFormatFlagIsPacked | kAudioFormatFlagIsNonInterleaved;
    format.mBytesPerPacket = 4;
    format.mFramesPerPacket = 1;
    format.mBytesPerFrame = 4;
    format.mChannelsPerFrame = channels;
    format.mBitsPerChannel = 32;
    return format;
}

} // namespace CorvelExt::AUPlugin::TestSupport
