#pragma once

// The base of every component object, and the instance record a component factory
// hands the host: the plug-in interface (Open, Close, Lookup), the construct and
// destruct hooks of the object type, and room for exactly one object.
//
// Open takes the process-wide open lock, builds the object in the record with the
// construct hook, then runs its post-construction step; Close runs the pre-destruction
// step and the destruct hook, then frees the record. A failed Open frees the record too.
//
// Failures of a dispatched call never reach the host as exceptions: an OSStatus thrown
// (as an integer) is returned as it is, std::bad_alloc becomes memFullErr (-108), any
// other exception -1 (GuardedCall). The base itself throws nothing.

#include <cstddef>
#include <cstdlib>
#include <mutex>
#include <new>

#include "Platform/AudioUnit/AudioUnitTypes.h"

class AUBase;

struct AudioComponentPlugInInstance
{
    AudioComponentPlugInInterface mPlugInInterface;
    // Builds the object in memory for the instance and returns memory.
    void* (*mConstruct)(void* memory, AudioComponentInstance instance);
    // Runs the object's destructor in memory (the memory itself goes with the record).
    void (*mDestruct)(void* memory);
    void* mPad[2];
    alignas(std::max_align_t) unsigned char mInstanceStorage[sizeof(std::max_align_t)];
};

class ComponentBase
{
public:
    explicit ComponentBase(AudioComponentInstance instance);
    ComponentBase(const ComponentBase&) = delete;
    ComponentBase& operator=(const ComponentBase&) = delete;
    virtual ~ComponentBase();

    // After construction, under the open lock (the unit makes its elements here).
    virtual void PostConstructor();
    // Before destruction.
    virtual void PreDestructor();
    // The component's version number (0x00010000 unless overridden).
    virtual UInt32 Version();

    AudioComponentInstance GetComponentInstance() const { return m_Instance; }
    // The description the host opened the instance for (zero when unknown).
    const AudioComponentDescription& GetComponentDescription() const { return m_Description; }

    // A constructor that cannot finish sets a status: Open then destroys the object and
    // returns it to the host.
    OSStatus GetConstructionStatus() const { return m_ConstructionStatus; }

    // The process-wide lock every construction and destruction runs under.
    static std::recursive_mutex& InitializationMutex();

    // The plug-in interface's Open and Close for records of AudioComponentPlugInInstance.
    static OSStatus AP_Open(void* self, AudioComponentInstance instance);
    static OSStatus AP_Close(void* self);
    // The object in a record (self is the plug-in interface pointer); null before Open.
    static ComponentBase* FromPlugInInstance(void* self);

    // Runs call() and turns what it throws into a status (see above).
    template <class Call>
    static OSStatus GuardedCall(Call&& call) noexcept
    {
        try
        {
            return call();
        }
        catch (OSStatus status)
        {
            return status;
        }
        catch (const std::bad_alloc&)
        {
            return memFullErr;
        }
        catch (...)
        {
            return -1;
        }
    }

protected:
    void SetConstructionStatus(OSStatus status) { m_ConstructionStatus = status; }

private:
    AudioComponentInstance m_Instance;
    AudioComponentDescription m_Description{};
    OSStatus m_ConstructionStatus = noErr;
};

// A component factory for objects of type Implementor answering the selectors of Lookup
// (AUBaseLookup, AUMIDILookup, AUMusicLookup). Implementor derives from ComponentBase
// as its first base, so the object's address is the storage's.
template <class Lookup, class Implementor>
class APFactory
{
public:
    static void* Construct(void* memory, AudioComponentInstance instance)
    {
        return static_cast<ComponentBase*>(new (memory) Implementor(instance));
    }

    static void Destruct(void* memory) { static_cast<Implementor*>(memory)->~Implementor(); }

    // A new record (malloc) for one object; null for a null description or no memory.
    static AudioComponentPlugInInterface* Factory(const AudioComponentDescription* description)
    {
        if (description == nullptr)
            return nullptr;
        void* memory = std::malloc(offsetof(AudioComponentPlugInInstance, mInstanceStorage) + sizeof(Implementor));
        if (memory == nullptr)
            return nullptr;
        auto* record = static_cast<AudioComponentPlugInInstance*>(memory);
        record->mPlugInInterface.Open = &ComponentBase::AP_Open;
        record->mPlugInInterface.Close = &ComponentBase::AP_Close;
        record->mPlugInInterface.Lookup = &Lookup::Lookup;
        record->mPlugInInterface.reserved = nullptr;
        record->mConstruct = &Construct;
        record->mDestruct = &Destruct;
        record->mPad[0] = nullptr;
        record->mPad[1] = nullptr;
        return &record->mPlugInInterface;
    }
};
