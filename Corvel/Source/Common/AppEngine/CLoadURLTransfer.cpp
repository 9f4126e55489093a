#include "AppEngine/CLoadURLTransfer.h"

#include "System/CScopedLock.h"

#include <httplib.h>
// <resolv.h>, which the client pulls in, makes _res a macro; nothing here uses it,
// and it would rewrite any later declaration of that name (Eigen's parameters among them).
#undef _res

#include <algorithm>
#include <cctype>
#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include <sys/socket.h>
#include <unistd.h>

namespace Corvel::AppEngine::ModelActions
{

namespace
{

// The regular expression engine recurses per character: a bound keeps a hostile URL
// from exhausting the worker's stack. Servers refuse longer request lines anyway.
constexpr std::size_t kMaxURLLength = 8192;

const std::regex* GetURLExpression()
{
    static const std::regex* expression = []() -> const std::regex*
    {
        try
        {
            return new std::regex(
                R"((?:(https?):)?(?://(?:\[([\d:]+)\]|([^:/?#]+))(?::(\d+))?)?([^?#]*)(\?[^#]*)?(?:#.*)?)",
                std::regex::ECMAScript);
        }
        catch (...)
        {
            return nullptr;
        }
    }();
    return expression;
}

// A scheme, then "://": a location that names its own server. A URL further on, in
// the query, does not count.
bool LocationHasURLScheme(const std::string& location)
{
    const std::size_t colon = location.find("://");
    if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(location[0])))
        return false;
    for (std::size_t i = 1; i < colon; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(location[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return true;
}

// The path with its "." and ".." segments resolved, as a URL path is; the query is kept
// as it is. ".." above the root stays at the root.
std::string RemoveURLDotSegments(const std::string& pathAndQuery)
{
    const std::size_t queryAt = pathAndQuery.find('?');
    const std::string path = pathAndQuery.substr(0, queryAt);
    std::vector<std::string> segments;
    std::size_t start = 1;
    bool folder = false;
    while (start <= path.size())
    {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string segment = path.substr(start, end - start);
        folder = segment == "." || segment == "..";
        if (segment == "..")
        {
            if (!segments.empty())
                segments.pop_back();
        }
        else if (segment != ".")
            segments.push_back(segment);
        start = end + 1;
    }
    std::string result;
    for (const std::string& segment : segments)
        result += "/" + segment;
    if (folder || result.empty())
        result += "/";
    return queryAt == std::string::npos ? result : result + pathAndQuery.substr(queryAt);
}

} // namespace

std::string CLoadURLTransfer::FixScheme(const char* url)
{
    std::string fixed(url != nullptr ? url : "");
    if (fixed.find("://") == std::string::npos)
        fixed.insert(0, "http://");
    return fixed;
}

bool CLoadURLTransfer::SplitURL(const std::string& url, SURLParts& parts)
{
    const std::regex* expression = GetURLExpression();
    if (expression == nullptr || url.size() > kMaxURLLength)
        return false;
    try
    {
        std::smatch match;
        if (!std::regex_match(url, match, *expression))
            return false;
        const std::string host = match[2].matched ? "[" + match[2].str() + "]" : match[3].str();
        // "ftp://host" reads as a path without host: no scheme but ours gets this far.
        if (host.empty() || host == "[]")
            return false;
        parts.scheme = match[1].length() != 0 ? match[1].str() : std::string("http");
        parts.base = parts.scheme + "://" + host;
        if (match[4].length() != 0)
            parts.base += ":" + match[4].str();
        parts.pathAndQuery = match[5].length() != 0 ? match[5].str() : std::string("/");
        parts.pathAndQuery += match[6].str();
        return true;
    }
    catch (...)
    {
        return false;
    }
}

std::string CLoadURLTransfer::ResolveLocation(const std::string& from, const std::string& location)
{
    if (LocationHasURLScheme(location))
        return location;
    SURLParts parts;
    if (!SplitURL(from, parts))
        return location;
    if (location.empty())
        return from;
    if (location.compare(0, 2, "//") == 0)
        return parts.scheme + ":" + location;
    const std::size_t queryAt = parts.pathAndQuery.find('?');
    const std::string path = parts.pathAndQuery.substr(0, queryAt);
    if (location[0] == '?')
        return parts.base + path + location;
    if (location[0] == '/')
        return parts.base + RemoveURLDotSegments(location);
    // Relative to the folder of the path that answered.
    return parts.base + RemoveURLDotSegments(path.substr(0, path.rfind('/') + 1) + location);
}

void CLoadURLTransfer::SplitTimeout(double seconds, long& wholeSeconds, long& microseconds)
{
    // Not a number, zero or less would make every connect fail at once.
    if (!(seconds > 0) || seconds > 1e9)
        seconds = 300;
    wholeSeconds = static_cast<long>(std::floor(seconds));
    microseconds = std::lround((seconds - static_cast<double>(wholeSeconds)) * 1e6);
    if (microseconds >= 1000000)
    {
        ++wholeSeconds;
        microseconds -= 1000000;
    }
}

CLoadURLTransfer::~CLoadURLTransfer()
{
    CloseSockets();
    if (m_pFile != nullptr)
        std::fclose(m_pFile);
}

void CLoadURLTransfer::Prepare(const std::string& url, const std::string& filePath)
{
    System::CScopedLock lock(m_Lock);
    m_URL = url;
    m_FilePath = filePath;
    m_Status = 0;
    m_Headers.clear();
    m_Body.clear();
    m_ResponseURL = url;
    m_Received = 0;
    m_Total = 0;
    m_UpdateAllowed = true;
    m_LastTaken = {};
    m_Running.store(true);
}

void CLoadURLTransfer::Run(const SSettings& settings, ILoadURLTransferListener& listener)
{
    std::string url;
    std::string filePath;
    {
        System::CScopedLock lock(m_Lock);
        url = m_URL;
        filePath = m_FilePath;
        m_KeepBody = settings.keepBody;
    }
    // A file that cannot be opened only loses the copy; the request still runs.
    if (!filePath.empty())
    {
        m_pFile = std::fopen(filePath.c_str(), "wb");
        // The body comes in pieces of a few KiB: one write each would dominate the copy.
        if (m_pFile != nullptr)
            std::setvbuf(m_pFile, nullptr, _IOFBF, 1u << 20);
    }

    bool answered = false;
    std::string followed;
    try
    {
        for (int hop = 0; m_Running.load(); ++hop)
        {
            SURLParts parts;
            if (!SplitURL(url, parts))
                break;
            std::string redirect;
            if (!RunOne(parts, settings, listener, redirect))
                break;
            if (redirect.empty())
            {
                answered = true;
                break;
            }
            if (hop >= kMaxRedirects)
                break;
            const std::string next = ResolveLocation(url, redirect);
            SURLParts nextParts;
            // A page fetched over TLS never sends its client on to plain text.
            if (!SplitURL(next, nextParts) || (parts.scheme == "https" && nextParts.scheme != "https"))
                break;
            // The location as a URL: a relative one is seen from the URL that answered.
            followed = next;
            url = next;
        }
    }
    catch (...)
    {
        answered = false;
    }
    if (m_pFile != nullptr)
    {
        std::fclose(m_pFile);
        m_pFile = nullptr;
    }
    System::CScopedLock lock(m_Lock);
    if (answered)
        m_ResponseURL = followed;
    else
        m_Status = 1;
}

bool CLoadURLTransfer::RunOne(const SURLParts& parts, const SSettings& settings, ILoadURLTransferListener& listener,
                              std::string& redirect)
{
    bool ok = false;
    {
        httplib::Client client(parts.base);
        if (!client.is_valid())
            return false;
        // Redirects are followed here, hop by hop, so that none leaves TLS.
        client.set_follow_location(false);
        long seconds = 0;
        long microseconds = 0;
        SplitTimeout(settings.timeoutSeconds, seconds, microseconds);
        client.set_connection_timeout(seconds, microseconds);
        client.set_read_timeout(settings.readTimeoutSeconds > 0 ? settings.readTimeoutSeconds : kReadTimeoutSeconds, 0);
        client.enable_server_certificate_verification(true);
        if (!settings.caPath.empty())
            client.set_ca_cert_path(settings.caPath);
        client.set_socket_options([this](int socket) { OnSocketCreated(socket); });

        m_Redirecting = false;
        const httplib::Headers headers{{"User-Agent", "Corvel-HttpClient"}};
        httplib::Result result = client.Get(
            parts.pathAndQuery, headers,
            [&](const httplib::Response& response)
            {
                if (!m_Running.load())
                    return false;
                if (settings.followRedirects && response.status > 300 && response.status < 400 &&
                    response.has_header("Location"))
                {
                    redirect = response.get_header_value("Location");
                    m_Redirecting = true;
                    return true;
                }
                std::string text;
                if (settings.keepHeaders)
                {
                    // The client's table is sorted by name without regard to case.
                    for (const auto& [name, value] : response.headers)
                        text.append(name).append("=").append(value).append("\r\n");
                }
                return OnResponse(response.status, std::move(text), listener);
            },
            [&](const char* data, std::size_t length)
            {
                if (!m_Running.load())
                    return false;
                return m_Redirecting || OnContent(data, length, listener);
            },
            [&](std::uint64_t received, std::uint64_t total)
            {
                if (!m_Running.load())
                    return false;
                return m_Redirecting || OnProgress(received, total, listener);
            });
        ok = static_cast<bool>(result);
    }
    CloseSockets();
    return ok;
}

void CLoadURLTransfer::Stop()
{
    m_Running.store(false);
    System::CScopedLock lock(m_Lock);
    for (int socket : m_Sockets)
        ::shutdown(socket, SHUT_RDWR);
}

bool CLoadURLTransfer::OnSocketCreated(int socket)
{
    const int copy = ::dup(socket);
    if (copy < 0)
        return false;
    System::CScopedLock lock(m_Lock);
    m_Sockets.push_back(copy);
    // Stop came between the check of the flag and this socket: it would miss it.
    if (!m_Running.load())
        ::shutdown(copy, SHUT_RDWR);
    return true;
}

void CLoadURLTransfer::CloseSockets()
{
    System::CScopedLock lock(m_Lock);
    for (int socket : m_Sockets)
        ::close(socket);
    m_Sockets.clear();
}

bool CLoadURLTransfer::OnResponse(int status, std::string headers, ILoadURLTransferListener& listener)
{
    {
        System::CScopedLock lock(m_Lock);
        m_Status = status;
        m_Headers = std::move(headers);
    }
    listener.OnResponse();
    return m_Running.load();
}

bool CLoadURLTransfer::OnContent(const char* data, std::size_t length, ILoadURLTransferListener& listener)
{
    bool keep = false;
    {
        System::CScopedLock lock(m_Lock);
        keep = m_KeepBody;
        if (keep && m_Body.size() < kMaxKeptBody)
        {
            try
            {
                m_Body.append(data, std::min(length, kMaxKeptBody - m_Body.size()));
            }
            catch (...)
            {
                return false;
            }
        }
    }
    if (m_pFile != nullptr && std::fwrite(data, 1, length, m_pFile) != length)
    {
        // A full disk ends the copy, not the request.
        std::fclose(m_pFile);
        m_pFile = nullptr;
    }
    if (keep)
        listener.OnBodyPiece();
    return m_Running.load();
}

bool CLoadURLTransfer::OnProgress(std::uint64_t received, std::uint64_t total, ILoadURLTransferListener& listener)
{
    {
        System::CScopedLock lock(m_Lock);
        m_Received = received;
        m_Total = total;
    }
    listener.OnProgress();
    return m_Running.load();
}

int CLoadURLTransfer::GetStatus()
{
    System::CScopedLock lock(m_Lock);
    return m_Status;
}

std::string CLoadURLTransfer::GetHeaders()
{
    System::CScopedLock lock(m_Lock);
    return m_Headers;
}

std::string CLoadURLTransfer::GetBody()
{
    System::CScopedLock lock(m_Lock);
    return m_Body;
}

std::string CLoadURLTransfer::GetResponseURL()
{
    System::CScopedLock lock(m_Lock);
    return m_ResponseURL;
}

void CLoadURLTransfer::GetProgress(std::uint64_t& received, std::uint64_t& total)
{
    System::CScopedLock lock(m_Lock);
    received = m_Received;
    total = m_Total;
}

bool CLoadURLTransfer::TakeUpdateAllowed()
{
    const auto now = std::chrono::steady_clock::now();
    System::CScopedLock lock(m_Lock);
    if (!m_UpdateAllowed || now - m_LastTaken < kPublicationInterval)
        return false;
    m_UpdateAllowed = false;
    m_LastTaken = now;
    return true;
}

void CLoadURLTransfer::AllowUpdate()
{
    System::CScopedLock lock(m_Lock);
    m_UpdateAllowed = true;
}

} // namespace Corvel::AppEngine::ModelActions
