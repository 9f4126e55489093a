/*
 * Builds a code block in steps (file, executable view, writable view, object) and undoes it when
 * the last reference goes. A failure at one step gives back what the earlier ones took and returns
 * null, so a caller gets a whole page or nothing. The private destructor leaves Release as the way
 * out for users of the class.
 */
#include "AppEngineAngelScript/JIT/ExecPage.h"

#include <cerrno>
#include <new>
#include <sys/mman.h>
#include <unistd.h>

#ifndef MFD_EXEC
#define MFD_EXEC 0x0010U
#endif

namespace assembler {

namespace {

// Kernels that know MFD_EXEC may refuse executable mappings of a file made without
// it; older ones refuse the flag itself.
int CreateCodeFile()
{
    int fd = memfd_create("corvel-jit", MFD_CLOEXEC | MFD_EXEC);
    if (fd < 0 && errno == EINVAL)
        fd = memfd_create("corvel-jit", MFD_CLOEXEC);
    return fd;
}

} // namespace

ExecPage* ExecPage::Create(std::uint32_t requestedSize, const void* hint)
{
    const long systemPage = sysconf(_SC_PAGESIZE);
    const std::uintptr_t p = systemPage > 0 ? static_cast<std::uintptr_t>(systemPage) : 4096;
    // The sum is done in pointer width so it cannot wrap: with 4096-byte pages 262140 becomes
    // 262144. Zero stays zero and is refused, as is a size that m_Size could not hold.
    const std::uintptr_t size = (requestedSize + p - 1) / p * p;
    if (size == 0 || size > 0xFFFFFFFFull)
        return nullptr;
    void* at = reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(hint) / p * p);

    const int fd = CreateCodeFile();
    if (fd < 0)
        return nullptr;
    if (ftruncate(fd, static_cast<off_t>(size)) != 0)
    {
        close(fd);
        return nullptr;
    }
    // Without MAP_FIXED the hint is a wish: the system may place the view elsewhere but replaces
    // no existing mapping.
    void* exec = mmap(at, size, PROT_READ | PROT_EXEC, MAP_SHARED, fd, 0);
    if (exec == MAP_FAILED)
    {
        close(fd);
        return nullptr;
    }
    void* writable = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    // The mappings keep the file alive, so the descriptor goes whether or not the second one
    // succeeded.
    close(fd);
    if (writable == MAP_FAILED)
    {
        munmap(exec, size);
        return nullptr;
    }
    auto* page = new (std::nothrow) ExecPage();
    if (page == nullptr)
    {
        munmap(exec, size);
        munmap(writable, size);
        return nullptr;
    }
    page->m_pBase = static_cast<std::uint8_t*>(exec);
    page->m_pWritable = static_cast<std::uint8_t*>(writable);
    page->m_Size = static_cast<std::uint32_t>(size);
    page->m_WriteOffset = page->m_pWritable - page->m_pBase;
    return page;
}

ExecPage::~ExecPage()
{
    munmap(m_pBase, m_Size);
    munmap(m_pWritable, m_Size);
}

void ExecPage::Release()
{
    if (--m_References == 0)
        delete this;
}

} // namespace assembler
