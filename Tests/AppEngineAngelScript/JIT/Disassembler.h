/*
 * Writes machine code to a temporary file, lets objdump read it as raw x86-64 and returns tidied
 * text that tests can compare as a list. A file that cannot be made or written, or a pipe that
 * cannot be opened, gives an empty list and no error.
 */
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Corvel::Test {

// The instructions objdump reads in the bytes (Intel syntax, one text per instruction,
// runs of blanks made one).
inline std::vector<std::string> Disassemble(const std::uint8_t* bytes, std::size_t size)
{
    std::vector<std::string> lines;
    const char* tmp = std::getenv("CORVEL_TEST_TMP");
    const std::string folder = tmp != nullptr ? tmp : "/tmp";
    // The first test of a fresh build may run before anything made the folder.
    mkdir(folder.c_str(), 0700);
    std::string path = folder + "/jit-XXXXXX";
    std::vector<char> name(path.begin(), path.end());
    // mkstemp replaces the X characters in place, so it needs a writable buffer that ends in a
    // zero.
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0)
        return lines;
    const bool written = write(fd, bytes, size) == static_cast<ssize_t>(size);
    close(fd);
    if (written)
    {
        const std::string command =
            std::string("objdump -D -b binary -mi386:x86-64 -M intel --no-show-raw-insn ") + name.data();
        if (FILE* pipe = popen(command.c_str(), "r"))
        {
            char buffer[512];
            bool started = false;
            while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
            {
                std::string line(buffer);
                if (line.find("<.data>:") != std::string::npos)
                {
                    // Lines count as instructions from this label on, which keeps objdump's
                    // heading out of the result.
                    started = true;
                    continue;
                }
                const std::size_t colon = line.find(":\t");
                if (!started || colon == std::string::npos)
                    continue;
                std::string text;
                for (std::size_t i = colon + 2; i < line.size(); ++i)
                {
                    const char c = line[i];
                    const bool blank = c == ' ' || c == '\t' || c == '\n';
                    // Drops leading blanks and all but the first of a run, so "mov    rax,rcx"
                    // becomes "mov rax,rcx".
                    if (blank && (text.empty() || text.back() == ' '))
                        continue;
                    text += blank ? ' ' : c;
                }
                while (!text.empty() && text.back() == ' ')
                    text.pop_back();
                lines.push_back(text);
            }
            pclose(pipe);
        }
    }
    // Comes after pclose, because objdump opens the file by its name.
    unlink(name.data());
    return lines;
}

} // namespace Corvel::Test
