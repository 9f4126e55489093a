// Runs a fuzz target over files instead of generated inputs, so that the suites'
// build (g++, no libFuzzer) replays the seeds and past findings deterministically.
// Arguments are files or folders (every regular file inside, in name order); a
// missing folder counts as empty, but a run that finds no input at all fails.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

bool ReadInput(const std::filesystem::path& path, std::vector<char>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

void Collect(const std::filesystem::path& argument, std::vector<std::filesystem::path>& inputs)
{
    std::error_code error;
    if (std::filesystem::is_regular_file(argument, error))
    {
        inputs.push_back(argument);
        return;
    }
    if (!std::filesystem::is_directory(argument, error))
    {
        std::printf("replay: %s: no such folder, nothing to run there\n", argument.c_str());
        return;
    }
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(argument, error))
    {
        if (entry.is_regular_file(error))
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    inputs.insert(inputs.end(), files.begin(), files.end());
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::filesystem::path> inputs;
    for (int i = 1; i < argc; ++i)
        Collect(argv[i], inputs);
    if (inputs.empty())
    {
        std::printf("replay: no input to run\n");
        return 1;
    }
    for (const auto& path : inputs)
    {
        std::vector<char> bytes;
        if (!ReadInput(path, bytes))
        {
            std::printf("replay: cannot read %s\n", path.c_str());
            return 1;
        }
        std::printf("replay: %s (%zu bytes)\n", path.c_str(), bytes.size());
        std::fflush(stdout);
        // An exact-size copy, so that a read past the input's end is caught.
        std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[bytes.size()]);
        std::copy(bytes.begin(), bytes.end(), copy.get());
        LLVMFuzzerTestOneInput(copy.get(), bytes.size());
    }
    std::printf("replay: %zu inputs ran\n", inputs.size());
    return 0;
}
