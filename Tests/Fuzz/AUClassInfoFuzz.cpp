// Audio Unit class info: the input is the "data" of an otherwise valid class-info
// dictionary, restored into a unit (indexed global parameters, parameters by id in its
// input and output elements). Whatever was read is saved again and restored into a second
// unit, whose saved "data" must be the same bytes.

#include "Platform/AudioUnit/AUEffectBase.h"
#include "Platform/AudioUnit/AUPlugInDispatch.h"
#include "Platform/AudioUnit/AudioUnitHost.h"
#include "Platform/CoreFoundation/CFData.h"
#include "Platform/CoreFoundation/CFDictionary.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Aborts instead of using assert, so the check also works in builds with NDEBUG, and the fuzzer
// records the input as a crash.
void Check(bool condition, const char* what)
{
    if (!condition)
    {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

class CFuzzUnit : public AUEffectBase
{
public:
    explicit CFuzzUnit(AudioComponentInstance instance) : AUEffectBase(instance)
    {
        // The elements have to exist before the global one is given its four indexed parameters.
        CreateElements();
        Globals()->UseIndexedParameters(4);
        SetBusCount(kAudioUnitScope_Input, 2);
    }
};

AudioComponent Component()
{
    // A static initialised once: the component is registered on the first input, and later ones
    // reuse it.
    static AudioComponent component = []
    {
        const AudioComponentDescription description{MakeFourCharCode("aufx"), MakeFourCharCode("Fuzz"),
                                                    MakeFourCharCode("Test"), 0, 0};
        return AudioComponentRegister(&description, nullptr, 1, &APFactory<AUBaseLookup, CFuzzUnit>::Factory);
    }();
    return component;
}

// The caller owns the returned reference and has to release it.
CFPropertyListRef Save(AudioUnit unit)
{
    CFPropertyListRef state = nullptr;
    UInt32 size = sizeof(state);
    Check(AudioUnitGetProperty(unit, kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &state, &size) == noErr,
          "a unit saves its class info");
    return state;
}

std::vector<UInt8> DataOf(CFPropertyListRef state)
{
    // The value is borrowed from the dictionary and is not released; its bytes are copied below,
    // so the result outlives the dictionary.
    auto data = static_cast<CFDataRef>(CFDictionaryGetValue(static_cast<CFDictionaryRef>(state), CFSTR("data")));
    Check(CFGetTypeID(data) == kCFDataTypeID, "saved class info has data");
    const UInt8* bytes = CFDataGetBytePtr(data);
    return std::vector<UInt8>(bytes, bytes + CFDataGetLength(data));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* input, std::size_t size)
{
    AudioUnit first = nullptr;
    AudioUnit second = nullptr;
    Check(AudioComponentInstanceNew(Component(), &first) == noErr, "the unit opens");
    Check(AudioComponentInstanceNew(Component(), &second) == noErr, "the unit opens again");

    // Starting from a state the unit saved itself keeps the other entries valid, so only the data
    // differs.
    CFPropertyListRef valid = Save(first);
    CFMutableDictionaryRef hostile = CFDictionaryCreateMutableCopy(nullptr, 0, static_cast<CFDictionaryRef>(valid));
    CFRelease(valid);
    CFDataRef data = CFDataCreate(nullptr, input, static_cast<CFIndex>(size));
    // If no data object could be created, the saved data stays in place and is restored as it is.
    if (data != nullptr)
    {
        CFDictionarySetValue(hostile, CFSTR("data"), data);
        // The dictionary keeps its own reference, so this one can go.
        CFRelease(data);
    }
    CFPropertyListRef restore = hostile;
    Check(AudioUnitSetProperty(first, kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &restore,
                               sizeof(restore)) == noErr,
          "a dictionary of this component is accepted whatever its data");
    CFRelease(hostile);

    // The saved data need not match the input, since the unit may have read only part of it. That
    // is why the two saved states are compared with each other.
    CFPropertyListRef once = Save(first);
    Check(AudioUnitSetProperty(second, kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &once,
                               sizeof(once)) == noErr,
          "saved class info restores");
    CFPropertyListRef twice = Save(second);
    Check(DataOf(once) == DataOf(twice), "restoring saved class info gives the same values");
    CFRelease(once);
    CFRelease(twice);

    // Both units are closed for each input, otherwise they would pile up over a long run.
    AudioComponentInstanceDispose(first);
    AudioComponentInstanceDispose(second);
    return 0;
}
