#pragma once

#include <cstddef>
#include <cstdint>

namespace assembler {

// A block of executable memory that several compiled functions share, counted by
// reference (the compiler's lock guards every count, so it is not atomic). The memory
// is one anonymous file mapped twice: readable and executable where the code runs,
// readable and writable at a fixed offset for the emitter, so that no mapping is both
// writable and executable.
class ExecPage
{
public:
    // Every page the compiler takes asks for this; whole system pages make 256 KiB.
    static constexpr std::uint32_t kRequestedSize = 262140;

    // A new page with one reference, near the hint when the system allows; null when
    // the system refuses the memory.
    static ExecPage* Create(std::uint32_t requestedSize, const void* hint);

    void Retain() { ++m_References; }
    // Unmaps the page and deletes it with the last reference.
    void Release();

    std::uint8_t* Base() const { return m_pBase; }
    std::uint32_t Size() const { return m_Size; }
    std::uint8_t* End() const { return m_pBase + m_Size; }
    std::uint32_t Used() const { return m_Used; }
    // Grows only: code below it is finished.
    void MarkUsed(std::uint32_t used)
    {
        if (used > m_Used && used <= m_Size)
            m_Used = used;
    }
    // An aborted compilation gives back what it had marked.
    void RollBackUsed(std::uint32_t used)
    {
        if (used < m_Used)
            m_Used = used;
    }
    std::int32_t References() const { return m_References; }
    bool Contains(const void* address) const
    {
        auto* p = static_cast<const std::uint8_t*>(address);
        return p >= m_pBase && p < m_pBase + m_Size;
    }
    // Where the emitter writes the byte that runs at the address.
    std::intptr_t WriteOffset() const { return m_WriteOffset; }

private:
    ExecPage() = default;
    ~ExecPage();

    std::uint8_t* m_pBase = nullptr;
    std::uint8_t* m_pWritable = nullptr;
    std::uint32_t m_Size = 0;
    std::uint32_t m_Used = 0;
    std::int32_t m_References = 1;
    std::intptr_t m_WriteOffset = 0;
};

} // namespace assembler
