#pragma once

#include <string>

#include <limits.h>
#include <unistd.h>

namespace Corvel::Platform {

// The running executable's path, from /proc/self/exe; empty when it cannot be read.
inline std::string ExecutablePath()
{
    std::string buffer(PATH_MAX, '\0');
    for (;;)
    {
        const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0)
            return std::string();
        if (static_cast<size_t>(length) < buffer.size())
        {
            buffer.resize(static_cast<size_t>(length));
            return buffer;
        }
        // Truncated: the link is longer than the buffer.
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace Corvel::Platform
