#pragma once

#include <new>

namespace NativeUI {

// One T per thread on the heap, made on the thread's first use and freed when the thread
// ends. Only a pointer and a flag live in thread storage: a module that the audio path
// marks for static TLS must fit its whole TLS segment into the little room glibc keeps
// for dlopen, so large per-thread caches cannot sit there. Get() is null when the T
// cannot be made or the thread's storage is already being torn down; callers then work
// without their cache.
template <class T>
class TThreadHeapCache
{
public:
    static T* Get()
    {
        Slot& slot = t_Slot;
        if (slot.value == nullptr && !slot.ended) {
            slot.value = new (std::nothrow) T();
            if (slot.value != nullptr) {
                // Built once per thread here, so that its destructor runs at that thread's exit.
                thread_local Releaser releaser;
                (void)releaser;
            }
        }
        return slot.value;
    }

private:
    struct Slot
    {
        T* value;
        bool ended;
    };
    struct Releaser
    {
        ~Releaser()
        {
            delete t_Slot.value;
            t_Slot.value = nullptr;
            t_Slot.ended = true;
        }
    };
    static inline thread_local Slot t_Slot{nullptr, false};
};

} // namespace NativeUI
