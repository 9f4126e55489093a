#pragma once

// An IBStream over memory, for states handed to and from plug-ins.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Platform/VST3/VST3Base.h"

namespace VST3
{

// A stream over memory. A write limit makes writes beyond it short (a full disk).
class CMemoryStream : public IBStream
{
public:
    CMemoryStream() = default;
    explicit CMemoryStream(std::vector<char> bytes) : m_Data(std::move(bytes)) {}

    tresult queryInterface(const char* iid, void** obj) override;
    uint32 addRef() override { return ++m_Refs; }
    uint32 release() override { return --m_Refs; }
    tresult read(void* buffer, int32 numBytes, int32* numBytesRead) override;
    tresult write(void* buffer, int32 numBytes, int32* numBytesWritten) override;
    tresult seek(int64 pos, int32 mode, int64* result) override;
    tresult tell(int64* pos) override;

    void SetWriteLimit(std::size_t bytes) { m_WriteLimit = bytes; }
    void Rewind() { m_Position = 0; }
    const std::vector<char>& GetData() const { return m_Data; }
    // Outstanding references beyond the stream's own.
    uint32 GetExtraReferences() const { return m_Refs.load() - 1; }

private:
    std::vector<char> m_Data;
    std::size_t m_Position = 0;
    std::size_t m_WriteLimit = static_cast<std::size_t>(-1);
    std::atomic<uint32> m_Refs{1};
};

} // namespace VST3
