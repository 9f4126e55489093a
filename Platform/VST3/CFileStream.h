#pragma once

// An IBStream over a C file, for preset files.

#include <atomic>
#include <cstdio>

#include "Platform/VST3/VST3Base.h"

namespace VST3
{

// Reads and writes an open file (the owner opens it "rb" or "wb"). The stream owns the file:
// it closes it at its last release or at destruction, whichever comes first. The object itself
// is never freed by a release (owners keep it alive). Results follow CMemoryStream: a short
// read is not an error, a write that stores nothing is.
class CFileStream : public IBStream
{
public:
    explicit CFileStream(std::FILE* file) : m_pFile(file) {}
    CFileStream(const CFileStream&) = delete;
    CFileStream& operator=(const CFileStream&) = delete;
    virtual ~CFileStream();

    tresult queryInterface(const char* iid, void** obj) override;
    uint32 addRef() override { return ++m_Refs; }
    uint32 release() override;
    tresult read(void* buffer, int32 numBytes, int32* numBytesRead) override;
    tresult write(void* buffer, int32 numBytes, int32* numBytesWritten) override;
    tresult seek(int64 pos, int32 mode, int64* result) override;
    tresult tell(int64* pos) override;

    bool IsOpen() const { return m_pFile != nullptr; }
    // Closes the file now; false when it was not open or closing failed (data not written).
    bool Close();

private:
    std::FILE* m_pFile;
    std::atomic<uint32> m_Refs{1};
};

} // namespace VST3
