#pragma once
#include <new>

namespace Corvel::GUI::Private {

// A counted record through which native objects reach a C++ object that may go before
// them: the object clears it when it goes, and holders then read null. Main thread only.
template <class T>
class TWeakHandle
{
public:
    // Count 1, held by the caller; null without memory.
    static TWeakHandle* Create(T* target) { return new (std::nothrow) TWeakHandle(target); }

    TWeakHandle(const TWeakHandle&) = delete;
    TWeakHandle& operator=(const TWeakHandle&) = delete;

    void Retain() { ++m_Count; }
    void Release()
    {
        if (--m_Count == 0)
            delete this;
    }
    T* Get() const { return m_pTarget; }
    void Clear() { m_pTarget = nullptr; }
    // Only the creator still holds it.
    bool IsUnshared() const { return m_Count == 1; }

private:
    explicit TWeakHandle(T* target) : m_pTarget(target) {}
    ~TWeakHandle() = default;

    T* m_pTarget;
    int m_Count = 1;
};

} // namespace Corvel::GUI::Private
