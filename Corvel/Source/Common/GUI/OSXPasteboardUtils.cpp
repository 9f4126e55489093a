#include "GUI/OSXPasteboardUtils.h"

#include "Core/HexDigit.h"

#include <cctype>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <system_error>

namespace Corvel::GUI {

namespace {

const char kTextType[] = "public.utf8-plain-text";
const char kFileURLType[] = "public.file-url";
const char kFileScheme[] = "file://";

bool IsUnreserved(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
           || c == '_' || c == '~';
}

// Every byte but the unreserved ones and '/' is escaped, upper-case hex.
std::string PathToFileURL(const std::string& path)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string url = kFileScheme;
    url.reserve(url.size() + path.size() * 3);
    for (unsigned char c : path)
    {
        if (IsUnreserved(c) || c == '/')
            url.push_back(static_cast<char>(c));
        else
        {
            url.push_back('%');
            url.push_back(digits[c >> 4]);
            url.push_back(digits[c & 0x0f]);
        }
    }
    return url;
}

// The local path of a file URL; false for another host, a bad or NUL escape, a
// query or fragment, or no absolute path.
bool FileURLToPath(const std::string& url, std::string& path)
{
    const std::size_t schemeLength = std::strlen(kFileScheme);
    if (url.size() < schemeLength)
        return false;
    for (std::size_t i = 0; i < schemeLength; ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != kFileScheme[i])
            return false;
    const std::size_t pathStart = url.find('/', schemeLength);
    if (pathStart == std::string::npos)
        return false;
    const std::string host = url.substr(schemeLength, pathStart - schemeLength);
    if (!host.empty() && host != "localhost")
        return false;
    std::string decoded;
    for (std::size_t i = pathStart; i < url.size(); ++i)
    {
        const char c = url[i];
        if (c == '?' || c == '#' || c == '\0')
            return false;
        if (c != '%')
        {
            decoded.push_back(c);
            continue;
        }
        if (i + 2 >= url.size())
            return false;
        const int high = Core::HexDigitValue(url[i + 1]);
        const int low = Core::HexDigitValue(url[i + 2]);
        if (high < 0 || low < 0 || (high == 0 && low == 0))
            return false;
        decoded.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    path.swap(decoded);
    return true;
}

char* CopyWithNul(const void* bytes, std::size_t size)
{
    char* copy = new (std::nothrow) char[size + 1];
    if (copy == nullptr)
        return nullptr;
    if (size > 0)
        std::memcpy(copy, bytes, size);
    copy[size] = '\0';
    return copy;
}

} // namespace

const char* GetTextPasteboardType()
{
    return kTextType;
}

bool HasTextData(System::IClipboard* clipboard)
{
    return clipboard != nullptr && clipboard->HasFormat(kTextType);
}

bool WriteTextToPasteboard(System::IClipboard* clipboard, const char* text)
{
    if (clipboard == nullptr)
        return false;
    const std::size_t length = text != nullptr ? std::strlen(text) : 0;
    if (length > 0x7fffffff)
        return false;
    return clipboard->SetData(text, static_cast<std::int32_t>(length), kTextType);
}

bool ReadTextFromPasteboard(System::IClipboard* clipboard, char*& text)
{
    text = nullptr;
    if (clipboard == nullptr)
        return false;
    std::unique_ptr<Core::IConstBuffer> buffer(clipboard->GetData(kTextType));
    if (buffer == nullptr)
        return false;
    const std::int32_t size = buffer->GetSize();
    // A negative size cannot be copied: no text, and no success.
    if (size < 0 || (size > 0 && buffer->GetData() == nullptr))
        return false;
    text = CopyWithNul(buffer->GetData(), static_cast<std::size_t>(size));
    return text != nullptr;
}

const char* GetFileURLPasteboardType()
{
    return kFileURLType;
}

bool HasFileURLData(System::IClipboard* clipboard)
{
    return clipboard != nullptr && clipboard->HasFormat(kFileURLType);
}

bool WriteFilePathToPasteboard(System::IClipboard* clipboard, const char* path)
{
    if (clipboard == nullptr || path == nullptr || *path == '\0')
        return false;
    try
    {
        std::string absolute = path;
        if (absolute.front() != '/')
        {
            // A relative path names a file of the current folder.
            std::error_code error;
            absolute = std::filesystem::absolute(path, error).string();
            if (error || absolute.empty())
                return false;
        }
        const std::string url = PathToFileURL(absolute);
        if (url.size() > 0x7fffffff)
            return false;
        return clipboard->SetData(url.data(), static_cast<std::int32_t>(url.size()), kFileURLType);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
}

bool ReadFilePathFromPasteboard(System::IClipboard* clipboard, char*& path)
{
    path = nullptr;
    if (clipboard == nullptr)
        return false;
    std::unique_ptr<Core::IConstBuffer> buffer(clipboard->GetData(kFileURLType));
    if (buffer == nullptr)
        return false;
    const std::int32_t size = buffer->GetSize();
    if (size <= 0 || buffer->GetData() == nullptr)
        return false;
    try
    {
        const std::string url(static_cast<const char*>(buffer->GetData()), static_cast<std::size_t>(size));
        std::string local;
        if (!FileURLToPath(url, local))
            return false;
        path = CopyWithNul(local.data(), local.size());
        return path != nullptr;
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
}

bool CFStringToCharString(CFStringRef string, Core::CCharString& text)
{
    if (string == nullptr)
        return false;
    const CFIndex size = CFStringGetMaximumSizeForEncoding(CFStringGetLength(string), kCFStringEncodingUTF8);
    char* buffer = size >= 0 && size < 0x7fffffff ? new (std::nothrow) char[static_cast<std::size_t>(size) + 1]
                                                  : nullptr;
    if (buffer == nullptr || !CFStringGetCString(string, buffer, size + 1, kCFStringEncodingUTF8))
    {
        delete[] buffer;
        text.Clear();
        return false;
    }
    text.AdoptBuffer(buffer);
    return true;
}

} // namespace Corvel::GUI
