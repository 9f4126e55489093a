// The bundles' shared objects as a host's loader meets them, before any export is called.
// The wrapper's audio path keeps an initial-exec thread variable, so glibc must place the
// module's whole TLS segment in the small static surplus it keeps for dlopen.

#include <dlfcn.h>
#include <elf.h>

#include <cstring>
#include <fstream>
#include <ostream>
#include <string>

#include "Tests/CorvelExt/VST3Plugin/Bundle/VST3TestHost.h"

#include <gtest/gtest.h>

namespace Corvel::Test::VST3Host
{
namespace
{

// glibc keeps 512 bytes of static TLS for modules loaded later (rtld.optional_static_tls);
// a host's own libraries may already use part of it.
constexpr long long kStaticSurplus = 512;

// The memory size of the object's TLS segment, 0 when it has none; -1 when the file is no
// 64-bit ELF object.
long long TLSSegmentSize(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    Elf64_Ehdr header{};
    if (!file.read(reinterpret_cast<char*>(&header), sizeof header) ||
        std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64)
        return -1;
    for (unsigned i = 0; i < header.e_phnum; ++i)
    {
        Elf64_Phdr segment{};
        file.seekg(static_cast<std::streamoff>(header.e_phoff + i * header.e_phentsize));
        if (!file.read(reinterpret_cast<char*>(&segment), sizeof segment))
            return -1;
        if (segment.p_type == PT_TLS)
            return static_cast<long long>(segment.p_memsz);
    }
    return 0;
}

struct SBundleCase
{
    const char* name;
    const char* bundle;
};

void PrintTo(const SBundleCase& bundleCase, std::ostream* out)
{
    *out << bundleCase.name;
}

class VST3BundleModule : public testing::TestWithParam<SBundleCase>
{
};

TEST_P(VST3BundleModule, ThreadStorageFitsTheStaticSurplusOfAHost)
{
    const std::string path = CModule::SharedObjectPath(GetParam().bundle);
    const long long size = TLSSegmentSize(path);
    ASSERT_GE(size, 0) << path;
    EXPECT_LT(size, kStaticSurplus) << path;
}

TEST_P(VST3BundleModule, PlainDlopenLoadsTheModule)
{
    const std::string path = CModule::SharedObjectPath(GetParam().bundle);
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    const char* reason = handle == nullptr ? dlerror() : nullptr;
    ASSERT_NE(handle, nullptr) << (reason != nullptr ? reason : "");
    EXPECT_NE(dlsym(handle, "GetPluginFactory"), nullptr);
    dlclose(handle);
}

INSTANTIATE_TEST_SUITE_P(Bundles, VST3BundleModule,
                         testing::Values(SBundleCase{"Product", CORVEL_VST3_PRODUCT_BUNDLE},
                                         SBundleCase{"Probe", CORVEL_VST3_PROBE_BUNDLE}),
                         [](const testing::TestParamInfo<SBundleCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace Corvel::Test::VST3Host
