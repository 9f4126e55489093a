#pragma once

#include <cstdint>
#include <new>

namespace Corvel::Core {

// A handle on one process-wide T per Owner type. The first Get of any handle creates
// T; every handle that got it holds one reference; releasing the last reference
// destroys T. Lock is any type with Lock() and Unlock() (the system's critical section
// in practice); one process-wide lock per instantiation guards the shared pointer and
// count. A handle itself belongs to one thread at a time.
template <class T, class Owner, class Lock>
class TSingletonInstance
{
public:
    TSingletonInstance() = default;
    TSingletonInstance(const TSingletonInstance&) = delete;
    TSingletonInstance& operator=(const TSingletonInstance&) = delete;
    virtual ~TSingletonInstance() { Release(); }

    // The shared instance, created on the first Get of any handle; null only when
    // creation failed.
    T* Get()
    {
        if (m_pInstance)
            return m_pInstance;
        Lock& lock = GetLock();
        lock.Lock();
        if (!s_pInstance)
            s_pInstance = CreateInstance();
        if (s_pInstance)
        {
            ++s_RefCount;
            m_pInstance = s_pInstance;
        }
        lock.Unlock();
        return m_pInstance;
    }

    // Drops this handle's reference, if it holds one.
    void Release()
    {
        if (!m_pInstance)
            return;
        m_pInstance = nullptr;
        T* toDestroy = nullptr;
        Lock& lock = GetLock();
        lock.Lock();
        if (--s_RefCount == 0)
        {
            toDestroy = s_pInstance;
            s_pInstance = nullptr;
        }
        lock.Unlock();
        // Destroyed outside the lock: stopping T (a thread, say) may need other handles to
        // get through Get or Release meanwhile.
        delete toDestroy;
    }

    bool HasInstance() const { return m_pInstance != nullptr; }

protected:
    // How a handle makes the shared instance; runs under the process-wide lock.
    virtual T* CreateInstance()
    {
        try
        {
            return new T();
        }
        catch (const std::bad_alloc&)
        {
            return nullptr;
        }
    }

private:
    // Made on first use, destroyed at process exit.
    static Lock& GetLock()
    {
        static Lock s_Lock;
        return s_Lock;
    }

    inline static T* s_pInstance = nullptr;
    inline static std::int32_t s_RefCount = 0;

    T* m_pInstance = nullptr;
};

} // namespace Corvel::Core
