// The Cocoa view information and the view factory class as a host meets them: through
// property 31 and the runtime each bundle exports, without a display.

#include "Tests/CorvelExt/AUPlugin/Bundle/AUBundleTestSupport.h"
#include "Tests/CorvelExt/AUPlugin/Bundle/MiniAUCocoaView.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace Corvel::Test::AUHost
{
namespace
{

// The class name continues after this prefix, so the tests compare only its beginning.
constexpr const char* kFactoryPrefix = "CorvelAUCocoaViewFactory_";

// Adds a removable copy of the probe bundle to the shared fixture; a test that never calls
// CopyProbe leaves m_Copy empty and has nothing to delete.
class CocoaViewBundleTest : public CAUBundleTest
{
protected:
    void TearDown() override
    {
        // The base closes the instances it opened first, so that the copy's folder is not deleted
        // under a unit the fixture still holds. The error_code overload keeps a failed removal
        // from throwing out of the teardown.
        CAUBundleTest::TearDown();
        std::error_code ignored;
        if (!m_Copy.empty())
            std::filesystem::remove_all(m_Copy, ignored);
    }

    // A second copy of the probe bundle under its own subtype, so that the registry
    // loads it as another component with its own library.
    std::string CopyProbe(OSType subtype)
    {
        const char* scratch = std::getenv("CORVEL_TEST_TMP");
        // The process id keeps test processes running side by side out of each other's copy. The
        // path is stored before copying starts, so a copy that breaks off halfway is removed as
        // well.
        m_Copy = std::string(scratch != nullptr ? scratch : "/tmp") + "/CorvelAUProbeCopy" + std::to_string(getpid()) +
                 ".component";
        std::filesystem::copy(ProbeBundle(), m_Copy, std::filesystem::copy_options::recursive);
        const std::string plist = m_Copy + "/Contents/Info.plist";
        std::ifstream in(plist);
        std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        in.close();
        // The subtype stands in the property list as a four-character string element; the first
        // such element is exchanged. If none is found the test is marked failed and the text is
        // written back unchanged.
        const std::string from = "<string>" + FourCC(kProbeSubtype) + "</string>";
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos);
        if (at != std::string::npos)
            text.replace(at, from.size(), "<string>" + FourCC(subtype) + "</string>");
        std::ofstream(plist, std::ios::trunc) << text;
        return m_Copy;
    }

private:
    std::string m_Copy;
};

// Compares the folders themselves rather than their spelling, so a symbolic link or a relative
// part in a path does no harm. A path that cannot be resolved counts as different.
bool SameFolder(const std::string& a, const std::string& b)
{
    std::error_code error;
    return std::filesystem::equivalent(a, b, error);
}

TEST_F(CocoaViewBundleTest, AskedTwiceTheCocoaUIPropertyGivesTheBundleAndOneFactoryClassMadeOnce)
{
    CMiniAUHost& host = Open(ProductBundle());
    const SCocoaViewInfo first = ReadCocoaViewInfo(host);
    ASSERT_EQ(first.status, noErr);
    EXPECT_TRUE(SameFolder(first.bundlePath, ProductBundle())) << first.bundlePath;
    // rfind with position 0 can only match at the start, so this is a prefix test.
    EXPECT_EQ(first.className.rfind(kFactoryPrefix, 0), 0u) << first.className;
    const NativeUI::SImageRuntime* runtime = FindBundleRuntime(first.bundlePath);
    ASSERT_NE(runtime, nullptr);
    NativeUI::Class made = runtime->getClass(first.className.c_str());
    ASSERT_NE(made, nullptr);

    const SCocoaViewInfo second = ReadCocoaViewInfo(host);
    ASSERT_EQ(second.status, noErr);
    EXPECT_EQ(second.className, first.className);
    EXPECT_EQ(second.bundlePath, first.bundlePath);
    // The same class pointer, not just the same name, shows that the second request registered
    // nothing new.
    EXPECT_EQ(runtime->getClass(second.className.c_str()), made);
}

TEST_F(CocoaViewBundleTest, TheFactoryDescribesItselfAsEditorOfInterfaceVersionZero)
{
    CMiniAUHost& host = Open(ProductBundle());
    const SCocoaViewInfo info = ReadCocoaViewInfo(host);
    const NativeUI::SImageRuntime* runtime = FindBundleRuntime(info.bundlePath);
    ASSERT_NE(runtime, nullptr);
    CMiniAUCocoaView view(*runtime);
    NativeUI::id factory = view.MakeFactory(info.className);
    ASSERT_NE(factory, nullptr);
    NativeUI::id description = view.Send<NativeUI::id>(factory, "description");
    ASSERT_NE(description, nullptr);
    const char* text = view.Send<const char*>(description, "UTF8String");
    EXPECT_STREQ(text != nullptr ? text : "", "Editor");
    // A method nobody answers also gives 0: the factory must answer it.
    EXPECT_EQ(view.Send<unsigned>(factory, "interfaceVersion"), 0u);
    EXPECT_TRUE((view.Send<NativeUI::BOOL, NativeUI::SEL>(factory, "respondsToSelector:",
                                                          runtime->registerName("interfaceVersion"))));
}

TEST_F(CocoaViewBundleTest, TwoCopiesOfTheBundleGiveTwoFactoryClassesEachInItsOwnBundle)
{
    // This instance stays open in the fixture while the copy is loaded, so both libraries and
    // their classes exist at the same time.
    const SCocoaViewInfo original = ReadCocoaViewInfo(Open(ProbeBundle()));
    const OSType copySubtype = MakeFourCharCode("Cvpc");
    const std::string copy = CopyProbe(copySubtype);
    // The lookup has to use the subtype written into the copy's property list, which differs from
    // the probe's own.
    AudioComponent component = FindBundleComponent(copy, 0, copySubtype);
    ASSERT_NE(component, nullptr);
    auto other = std::make_unique<CMiniAUHost>();
    ASSERT_EQ(other->Open(component), noErr);
    const SCocoaViewInfo copied = ReadCocoaViewInfo(*other);

    ASSERT_EQ(original.status, noErr);
    ASSERT_EQ(copied.status, noErr);
    EXPECT_TRUE(SameFolder(original.bundlePath, ProbeBundle())) << original.bundlePath;
    EXPECT_TRUE(SameFolder(copied.bundlePath, copy)) << copied.bundlePath;
    EXPECT_EQ(copied.className.rfind(kFactoryPrefix, 0), 0u) << copied.className;
    EXPECT_NE(copied.className, original.className);
    const NativeUI::SImageRuntime* originalRuntime = FindBundleRuntime(original.bundlePath);
    const NativeUI::SImageRuntime* copiedRuntime = FindBundleRuntime(copied.bundlePath);
    ASSERT_NE(originalRuntime, nullptr);
    ASSERT_NE(copiedRuntime, nullptr);
    EXPECT_NE(originalRuntime, copiedRuntime);
    EXPECT_NE(copiedRuntime->getClass(copied.className.c_str()), nullptr);
    // Each bundle's runtime knows its own classes only: the original's name must not resolve
    // through the copy.
    EXPECT_EQ(copiedRuntime->getClass(original.className.c_str()), nullptr);
    // This host belongs to the test and not to the fixture, so it is closed here, before TearDown
    // removes the folder its library came from.
    other.reset();
}

TEST_F(CocoaViewBundleTest, AUnitWhoseEditorPropertyAnswersNullGetsNoView)
{
    // The probe product makes no editor: its property 64000 answers a null pointer.
    CMiniAUHost& host = Open(ProbeBundle());
    // Starts as a non-null pointer, so the null checked below must have been written by the
    // property.
    void* editor = &host;
    ASSERT_EQ(host.Get(64000, editor), noErr);
    ASSERT_EQ(editor, nullptr);
    const SCocoaViewInfo info = ReadCocoaViewInfo(host);
    const NativeUI::SImageRuntime* runtime = FindBundleRuntime(info.bundlePath);
    ASSERT_NE(runtime, nullptr);
    CMiniAUCocoaView view(*runtime);
    // The factory class is available even without an editor; only the request for a view comes
    // back empty.
    ASSERT_NE(view.MakeFactory(info.className), nullptr);
    EXPECT_EQ(view.RequestView(host.Unit(), CGSize{400.0, 300.0}), nullptr);
}

} // namespace
} // namespace Corvel::Test::AUHost
