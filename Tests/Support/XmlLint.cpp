/*
 * Puts the text in a temporary file of its own, lets the exit status of xmllint decide, and
 * removes the file again.
 */
#include "Tests/Support/XmlLint.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <unistd.h>

namespace Corvel::Test {

bool XmllintAccepts(const std::string& text, bool& skipped)
{
    skipped = std::system("command -v xmllint >/dev/null 2>&1") != 0;
    if (skipped)
        return true;
    const char* root = std::getenv("CORVEL_TEST_TMP");
    std::filesystem::path folder = root != nullptr ? root : "/tmp";
    std::error_code error;
    // With an error code the call does not throw; a folder that cannot be used shows up when
    // mkstemp fails.
    std::filesystem::create_directories(folder, error);
    // ctest runs tests as parallel processes: every document gets its own file.
    std::string path = (folder / "lint-XXXXXX").string();
    // mkstemp replaces the X's inside path, so path names the real file from here on.
    const int fd = mkstemp(path.data());
    if (fd < 0)
        return false;
    const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    const std::string command = "xmllint --noout '" + path + "' 2>/dev/null";
    // A text only partly written is rejected without running xmllint.
    const bool accepted = written && std::system(command.c_str()) == 0;
    std::remove(path.c_str());
    return accepted;
}

} // namespace Corvel::Test
