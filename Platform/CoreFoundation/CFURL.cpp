/*
 * Turns POSIX paths into URL objects and back, and reads or writes a whole file through one. Both
 * create functions go through MakeURL, which admits non-empty UTF-8 without NUL bytes, so later
 * code can call front() or c_str() on m_Path without checking again. The path is stored unescaped;
 * percent-escaping happens when CFURLCopyPath or CFURLGetString builds text, and the latter caches
 * its result in m_String, which several threads may try to fill at once.
 */
#include "Platform/CoreFoundation/CFURL.h"

#include "Core/HexDigit.h"
#include "Platform/CoreFoundation/CFObjects.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace CFLayer;

namespace {

CFURLRef MakeURL(std::string_view path, bool isDirectory)
{
    // A negative length marks bytes that are not UTF-8. An embedded NUL is refused because open
    // and fopen take a C string and would stop at it, reaching a different file.
    if (path.empty() || Utf16LengthOfUtf8(path) < 0 || path.find('\0') != std::string_view::npos)
        return nullptr;
    CFURLObject* url = NewObject<CFURLObject>();
    if (url == nullptr)
        return nullptr;
    try
    {
        url->m_Path.assign(path);
        // back() relies on the empty check above. "/tmp" becomes "/tmp/", while "/" stays as it
        // is.
        if (isDirectory && url->m_Path.back() != '/')
            url->m_Path += '/';
    }
    catch (...)
    {
        delete url;
        return nullptr;
    }
    url->m_IsDirectory = isDirectory;
    return url;
}

bool IsPathCharacter(unsigned char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    // strchr also matches the terminating NUL, hence the second test. '%' is not in the set, so a
    // literal one is written as "%25".
    return std::strchr("-._~!$&'()*+,;=:@/", c) != nullptr && c != '\0';
}

} // namespace

CFURLObject::~CFURLObject()
{
    // The URL owns the string cached by CFURLGetString, so that text goes with it unless someone
    // else retained it.
    CFRelease(m_String.load());
}

CFTypeID CFURLGetTypeID()
{
    return kCFURLTypeID;
}

CFURLRef CFURLCreateWithFileSystemPath(CFAllocatorRef, CFStringRef path, CFURLPathStyle style, Boolean isDirectory)
{
    if (AsString(path) == nullptr || style != kCFURLPOSIXPathStyle)
        return nullptr;
    return MakeURL(path->m_Text, isDirectory);
}

CFURLRef CFURLCreateFromFileSystemRepresentation(CFAllocatorRef, const UInt8* path, CFIndex length, Boolean isDirectory)
{
    if (path == nullptr || length <= 0)
        return nullptr;
    return MakeURL(std::string_view(reinterpret_cast<const char*>(path), static_cast<std::size_t>(length)), isDirectory);
}

CFStringRef CFURLCopyFileSystemPath(CFURLRef url, CFURLPathStyle style)
{
    if (!IsType(url, kCFURLTypeID) || style != kCFURLPOSIXPathStyle)
        return nullptr;
    std::string_view path = url->m_Path;
    // Stopping at one character keeps the root "/"; "/tmp//" gives "/tmp".
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    return MakeString(path);
}

CFStringRef CFURLCopyPath(CFURLRef url)
{
    if (!IsType(url, kCFURLTypeID))
        return nullptr;
    try
    {
        std::string escaped;
        for (char c : url->m_Path)
        {
            // Without the unsigned type a byte from 0x80 up could be sign-extended and print as
            // more than two hex digits. "é" gives "%C3%A9".
            const auto byte = static_cast<unsigned char>(c);
            if (IsPathCharacter(byte))
                escaped += c;
            else
            {
                char hex[4];
                std::snprintf(hex, sizeof hex, "%%%02X", byte);
                escaped += hex;
            }
        }
        return MakeString(escaped);
    }
    catch (...)
    {
        return nullptr;
    }
}

// The caller borrows the result and must not release it: the one reference belongs to the URL's
// cache.
CFStringRef CFURLGetString(CFURLRef url)
{
    if (!IsType(url, kCFURLTypeID))
        return nullptr;
    CFStringRef made = url->m_String.load(std::memory_order_acquire);
    if (made != nullptr)
        return made;
    CFStringRef path = CFURLCopyPath(url);
    if (path == nullptr)
        return nullptr;
    try
    {
        std::string text = url->m_Path.front() == '/' ? "file://" : "";
        text += path->m_Text;
        made = MakeString(text);
    }
    catch (...)
    {
        made = nullptr;
    }
    CFRelease(path);
    if (made == nullptr)
        return nullptr;
    // Another thread may have made it first: keep theirs.
    CFStringRef expected = nullptr;
    // A failed exchange loads the winner's pointer into expected. On success the creation
    // reference moves into m_String, so nothing is retained or released here.
    if (!url->m_String.compare_exchange_strong(expected, made, std::memory_order_acq_rel))
    {
        CFRelease(made);
        return expected;
    }
    return made;
}

Boolean CFURLGetFileSystemRepresentation(CFURLRef url, Boolean, UInt8* buffer, CFIndex maxLength)
{
    if (!IsType(url, kCFURLTypeID) || buffer == nullptr || maxLength <= 0)
        return false;
    std::string_view path = url->m_Path;
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    // The extra byte is for the NUL: "/tmp" needs a maxLength of 5. On failure the buffer is left
    // untouched.
    if (path.size() + 1 > static_cast<std::size_t>(maxLength))
        return false;
    std::memcpy(buffer, path.data(), path.size());
    buffer[path.size()] = 0;
    return true;
}

CFStringRef CFURLCreateStringByReplacingPercentEscapes(CFAllocatorRef, CFStringRef text, CFStringRef leaveEscaped)
{
    if (AsString(text) == nullptr)
        return nullptr;
    if (leaveEscaped == nullptr)
        return MakeString(text->m_Text);
    const std::string& keep = AsString(leaveEscaped) != nullptr ? leaveEscaped->m_Text : std::string();
    try
    {
        std::string out;
        const std::string& in = text->m_Text;
        for (std::size_t i = 0; i < in.size(); ++i)
        {
            if (in[i] != '%')
            {
                out += in[i];
                continue;
            }
            // An escape cut off by the end of the text, such as "%4", counts as malformed and
            // makes the whole call return null.
            const int high = i + 2 < in.size() ? Corvel::Core::HexDigitValue(in[i + 1]) : -1;
            const int low = i + 2 < in.size() ? Corvel::Core::HexDigitValue(in[i + 2]) : -1;
            if (high < 0 || low < 0)
                return nullptr;
            const char byte = static_cast<char>(high * 16 + low);
            // A kept escape is copied with its original three characters: with "/" in keep,
            // "a%2Fb%20c" gives "a%2Fb c".
            if (byte != '\0' && keep.find(byte) != std::string::npos)
                out.append(in, i, 3);
            else
                out += byte;
            // Decoded output is not scanned again, so "%2541" gives "%41" and not "A".
            i += 2;
        }
        return MakeString(out);
    }
    catch (...)
    {
        return nullptr;
    }
}

Boolean CFURLCreateDataAndPropertiesFromResource(CFAllocatorRef, CFURLRef url, CFDataRef* data,
                                                 const CFDictionaryObject** properties, const CFArrayObject*,
                                                 SInt32* errorCode)
{
    if (properties != nullptr)
        *properties = nullptr;
    if (data != nullptr)
        *data = nullptr;
    auto fail = [errorCode](SInt32 code) {
        if (errorCode != nullptr)
            *errorCode = code;
        return false;
    };
    if (!IsType(url, kCFURLTypeID) || url->m_IsDirectory)
        return fail(-10);
    // Only a regular file has an end: a pipe or a device named like a preset or an
    // Info.plist would block the open or be read forever.
    const int descriptor = open(url->m_Path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return fail(errno == ENOENT ? -10 : -11);
    struct stat status{};
    // Testing the open descriptor rather than the path means the file checked is the file read,
    // even if the path is replaced meanwhile.
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))
    {
        close(descriptor);
        return fail(-11);
    }
    // Once fdopen succeeds the stream owns the descriptor and fclose closes it; before that, each
    // failing exit has to close it itself.
    std::FILE* file = fdopen(descriptor, "rb");
    if (file == nullptr)
    {
        close(descriptor);
        return fail(-11);
    }
    CFMutableDataRef bytes = CFDataCreateMutable(nullptr, 0);
    bool good = bytes != nullptr;
    UInt8 chunk[65536];
    while (good)
    {
        const std::size_t got = std::fread(chunk, 1, sizeof chunk, file);
        if (got > 0)
        {
            const std::size_t before = bytes->m_Bytes.size();
            CFDataAppendBytes(bytes, chunk, static_cast<CFIndex>(got));
            // The append's outcome is judged by whether the size grew by the full chunk.
            good = bytes->m_Bytes.size() == before + got;
        }
        // A short read means end of file or an error, and ferror tells which. A file of exactly
        // 65536 bytes takes a second read that returns 0.
        if (got < sizeof chunk)
        {
            good = good && std::ferror(file) == 0;
            break;
        }
    }
    std::fclose(file);
    if (!good)
    {
        CFRelease(bytes);
        return fail(-11);
    }
    if (errorCode != nullptr)
        *errorCode = 0;
    // The creation reference passes to the caller, who must release it.
    if (data != nullptr)
        *data = bytes;
    else
        CFRelease(bytes);
    return true;
}

Boolean CFURLWriteDataAndPropertiesToResource(CFURLRef url, CFDataRef data, const CFDictionaryObject*, SInt32* errorCode)
{
    auto fail = [errorCode](SInt32 code) {
        if (errorCode != nullptr)
            *errorCode = code;
        return false;
    };
    if (!IsType(url, kCFURLTypeID) || url->m_IsDirectory || AsData(data) == nullptr)
        return fail(-11);
    std::FILE* file = std::fopen(url->m_Path.c_str(), "wb");
    if (file == nullptr)
        return fail(-11);
    const bool written = data->Size() == 0 || std::fwrite(data->Bytes(), 1, data->Size(), file) == data->Size();
    // Buffered bytes may reach the disk only in fclose, so its result counts too. It runs before
    // either result is tested, so a failed write still closes the file.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed)
        return fail(-11);
    if (errorCode != nullptr)
        *errorCode = 0;
    return true;
}
