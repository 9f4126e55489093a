#pragma once

#include "Core/IRefCountItem.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace Corvel::Core {

// Objects that an audio thread lets go of but must not free there (their last release
// may delete a hosted plug-in, free memory or take a lock). The audio thread queues
// them without locking or allocating; another thread drains the queue and performs the
// releases. A bounded ring (multi-producer, multi-consumer): a push fails only when
// capacity objects are already waiting.
class CDeferredReleaseQueue
{
public:
    using ReleaseFunction = void (*)(void* object);

    // The capacity is rounded up to a power of two (at least 2).
    explicit CDeferredReleaseQueue(std::int32_t capacity);
    CDeferredReleaseQueue(const CDeferredReleaseQueue&) = delete;
    CDeferredReleaseQueue& operator=(const CDeferredReleaseQueue&) = delete;
    // Performs the releases still waiting.
    ~CDeferredReleaseQueue();

    // False when the queue is full; the object is then not queued. A null object or
    // function is ignored (true).
    bool Push(void* object, ReleaseFunction release); // audio thread
    // Queues one reference of the item; the drain calls its Release.
    template <class T>
    bool PushRelease(IRefCountItem<T>* item) // audio thread
    {
        return Push(item, &ReleaseItem<T>);
    }

    // Performs every release queued so far on the calling thread; the number performed.
    std::int32_t Drain();
    std::int32_t GetCapacity() const { return static_cast<std::int32_t>(m_Mask + 1); }

private:
    struct CCell
    {
        std::atomic<std::uint64_t> sequence{0};
        void* object = nullptr;
        ReleaseFunction release = nullptr;
    };

    template <class T>
    static void ReleaseItem(void* item)
    {
        static_cast<IRefCountItem<T>*>(item)->Release();
    }

    bool Pop(void*& object, ReleaseFunction& release);

    std::unique_ptr<CCell[]> m_Cells;
    std::uint64_t m_Mask;
    // Producers and consumers claim positions apart, so they do not share a cache line.
    alignas(64) std::atomic<std::uint64_t> m_PushPosition{0};
    alignas(64) std::atomic<std::uint64_t> m_PopPosition{0};
};

} // namespace Corvel::Core
