#pragma once

#include "Containers/IVoid.h"

#include <cstdint>

namespace Corvel::Core {

// A pointer with an owned flag (1 = owned, any other value = borrowed). An owned pointee
// is destroyed through its virtual destructor when the holder releases or replaces it.
template <class I>
class TOwnership : public virtual IVoid
{
public:
    explicit TOwnership(I* pointer = nullptr, std::int32_t owned = 1)
        : m_pPointer(pointer)
        , m_Owned(owned)
    {
    }

    TOwnership(const TOwnership&) = delete;
    TOwnership& operator=(const TOwnership&) = delete;

    ~TOwnership() override { Release(); }

    virtual I* Get() { return m_pPointer; }
    virtual const I* Get() const { return m_pPointer; }

    std::int32_t GetOwned() const { return m_Owned; }

    // Changes only the flag: an owner that hands the pointee on clears it first.
    void SetOwned(std::int32_t owned) { m_Owned = owned; }

    // Takes a new pointee; the previous one is destroyed when it was owned and differs.
    void Set(I* pointer, std::int32_t owned)
    {
        if (m_Owned == 1 && m_pPointer && m_pPointer != pointer)
            delete m_pPointer;
        m_pPointer = pointer;
        m_Owned = owned;
    }

    // Destroys an owned pointee; the holder is left empty and owned.
    void Release()
    {
        if (m_Owned == 1 && m_pPointer)
            delete m_pPointer;
        m_pPointer = nullptr;
        m_Owned = 1;
    }

protected:
    I* m_pPointer;
    std::int32_t m_Owned;
};

} // namespace Corvel::Core
