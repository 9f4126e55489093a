/*
 * Gives a test its own folder on disk, with helpers that create entries below it and a function to
 * read a file back.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace Corvel::Test {

// A fresh folder under $CORVEL_TEST_TMP (or /tmp), removed with everything in it.
class CTemporaryFolder
{
public:
    CTemporaryFolder()
    {
        const char* root = std::getenv("CORVEL_TEST_TMP");
        // An empty variable counts as unset.
        std::filesystem::path base = root && *root ? root : "/tmp";
        std::error_code error;
        // The error is not checked here; if the folder cannot be made, mkdtemp fails and the check
        // below reports it.
        std::filesystem::create_directories(base, error);
        std::string pattern = (base / "corvel-h5-XXXXXX").string();
        // mkdtemp writes the final name over the X characters, so it needs a writable string.
        if (mkdtemp(pattern.data()))
            m_Path = pattern;
        EXPECT_FALSE(m_Path.empty()) << "mkdtemp failed under " << base;
    }
    ~CTemporaryFolder()
    {
        std::error_code error;
        // After a failed mkdtemp there is nothing to remove. The error_code form keeps the
        // destructor from throwing.
        if (!m_Path.empty())
            std::filesystem::remove_all(m_Path, error);
    }
    // A copy would remove the folder while the other object still uses it.
    CTemporaryFolder(const CTemporaryFolder&) = delete;
    CTemporaryFolder& operator=(const CTemporaryFolder&) = delete;

    const std::string& Path() const { return m_Path; }
    std::string operator/(const std::string& relative) const { return m_Path + "/" + relative; }

    std::string MakeFolder(const std::string& relative) const
    {
        const std::string path = *this / relative;
        std::filesystem::create_directories(path);
        return path;
    }
    std::string MakeFile(const std::string& relative, const std::string& content = std::string()) const
    {
        const std::string path = *this / relative;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // The temporary stream closes at the end of this statement, so the content is written
        // before the path is returned.
        std::ofstream(path) << content;
        return path;
    }

private:
    std::string m_Path;
};

inline std::string ReadWholeFile(const std::string& path)
{
    std::ifstream stream(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

} // namespace Corvel::Test
