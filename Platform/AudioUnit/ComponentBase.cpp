#include "Platform/AudioUnit/ComponentBase.h"

#include "Platform/AudioUnit/AudioUnitHost.h"

ComponentBase::ComponentBase(AudioComponentInstance instance) : m_Instance(instance)
{
    AudioComponentInstanceGetDescription(instance, &m_Description);
}

ComponentBase::~ComponentBase() = default;

void ComponentBase::PostConstructor()
{
}

void ComponentBase::PreDestructor()
{
}

UInt32 ComponentBase::Version()
{
    return 0x00010000;
}

std::recursive_mutex& ComponentBase::InitializationMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

ComponentBase* ComponentBase::FromPlugInInstance(void* self)
{
    if (self == nullptr)
        return nullptr;
    auto* record = static_cast<AudioComponentPlugInInstance*>(self);
    return std::launder(reinterpret_cast<ComponentBase*>(record->mInstanceStorage));
}

OSStatus ComponentBase::AP_Open(void* self, AudioComponentInstance instance)
{
    if (self == nullptr)
        return kAudio_ParamError;
    auto* record = static_cast<AudioComponentPlugInInstance*>(self);
    void* storage = record->mInstanceStorage;
    bool constructed = false;
    const OSStatus status = GuardedCall(
        [&]() -> OSStatus
        {
            std::lock_guard<std::recursive_mutex> lock(InitializationMutex());
            void* made = record->mConstruct(storage, instance);
            constructed = true;
            // The dispatch finds the object at the storage's address.
            if (made != storage)
                return -1;
            ComponentBase* object = FromPlugInInstance(self);
            const OSStatus constructionStatus = object->GetConstructionStatus();
            if (constructionStatus != noErr)
                return constructionStatus;
            object->PostConstructor();
            return noErr;
        });
    if (status != noErr)
    {
        if (constructed)
        {
            GuardedCall(
                [&]() -> OSStatus
                {
                    std::lock_guard<std::recursive_mutex> lock(InitializationMutex());
                    record->mDestruct(storage);
                    return noErr;
                });
        }
        std::free(record);
    }
    return status;
}

OSStatus ComponentBase::AP_Close(void* self)
{
    if (self == nullptr)
        return kAudio_ParamError;
    auto* record = static_cast<AudioComponentPlugInInstance*>(self);
    const OSStatus status = GuardedCall(
        [&]() -> OSStatus
        {
            std::lock_guard<std::recursive_mutex> lock(InitializationMutex());
            ComponentBase* object = FromPlugInInstance(self);
            object->PreDestructor();
            record->mDestruct(record->mInstanceStorage);
            return noErr;
        });
    std::free(record);
    return status;
}
