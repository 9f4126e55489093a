/*
 * Checks the two halves of the plug-in's VST3 entry: the functions that turn product data into the
 * fixed-size text records a host reads, and the reference-counted factory that makes components
 * from class ids. The record tests fill the target with non-zero bytes first, so a field that was
 * never written cannot pass. The factory tests share one small factory and a component that counts
 * its live instances in static state. That state outlives a test, so a test has to release what it
 * creates and reset what it compares.
 */
#include "CorvelExt/VST3Plugin/VST3PluginFactory.h"

#include "Audio/DSP/CFilterProductInfo.h"
#include "Platform/VST3/CPluginFactory.h"
#include "Platform/VST3/VST3Processing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace CorvelExt::VST3Plugin;
using Corvel::Audio::DSP::CFilterProductInfo;

namespace
{

// True when the field holds text, then only zeros up to its end.
template <std::size_t N> bool HoldsExactly(const char (&field)[N], const std::string& text)
{
    // The size test comes first, so memcmp never reads past the field, and text that would leave
    // no room for a zero fails: 64 characters in a field of 64 return false.
    if (text.size() >= N || std::memcmp(field, text.data(), text.size()) != 0)
        return false;
    // Checks the padding too, which a string comparison would miss: bytes of 0x7F left after the
    // first zero fail here.
    for (std::size_t i = text.size(); i < N; ++i)
        if (field[i] != 0)
            return false;
    return true;
}

// All sixteen bytes differ, so an id copied with bytes swapped or dropped does not compare equal.
const VST3::Iid kClassID{0x01020304, 0x05060708, 0x090A0B0C, 0x0D0E0F10};

} // namespace

TEST(VST3PluginFactory, SubCategoryOfEachProductCategory)
{
    struct Case
    {
        std::int32_t category;
        const char* expected;
    };
    // Category 1 alone maps to a text without "Fx", and 2 and 12 share one text. The last three
    // rows lie outside the run of 0 to 15 and must fall back to "Fx"; the negative ones would
    // break a table lookup that checks just the upper end.
    const Case cases[] = {
        {0, "Fx"},
        {1, "Instrument"},
        {2, "Fx|Generator"},
        {3, "Fx|Analyzer"},
        {4, "Fx|Dynamics"},
        {5, "Fx|EQ"},
        {6, "Fx|Filter"},
        {7, "Fx|Distortion"},
        {8, "Fx|Delay"},
        {9, "Fx|Reverb"},
        {10, "Fx|Modulation"},
        {11, "Fx"},
        {12, "Fx|Generator"},
        {13, "Fx"},
        {14, "Fx"},
        {15, "Fx"},
        {-1, "Fx"},
        {1000, "Fx"},
        {INT32_MIN, "Fx"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(GetVST3SubCategory(c.category), c.expected) << c.category;
}

TEST(VST3PluginFactory, FactoryInfoNamesTheMakerOnly)
{
    const CFilterProductInfo product("Ferrand Audio", "Ferrand's Strumfold", "1.31", "", "", 0);
    VST3::PFactoryInfo info;
    // Non-zero filler makes the checks for empty url and email meaningful: an untouched field
    // would hold 0x7F bytes instead of zeros.
    std::memset(&info, 0x7F, sizeof(info));
    FillVST3FactoryInfo(product, info);
    EXPECT_TRUE(HoldsExactly(info.vendor, "Ferrand Audio"));
    EXPECT_TRUE(HoldsExactly(info.url, ""));
    EXPECT_TRUE(HoldsExactly(info.email, ""));
    EXPECT_EQ(info.flags, 16);
}

TEST(VST3PluginFactory, TextsAreCutToLeaveTheClosingZero)
{
    struct Case
    {
        const char* what;
        std::string vendor;
        std::string kept;
    };
    // The limit is 63 characters plus the zero. The row with 64 loses its last character;
    // HoldsExactly then compares 63 and requires byte 63 of the field to be zero.
    const std::vector<Case> cases = {
        {"62 characters fit", std::string(62, 'v'), std::string(62, 'v')},
        {"63 characters fit", std::string(63, 'w'), std::string(63, 'w')},
        {"64 characters lose one", std::string(64, 'x'), std::string(63, 'x')},
        {"a long maker name", std::string(200, 'y'), std::string(63, 'y')},
        {"empty", "", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The name is over the limit in every row, so its cut is checked independently of the
        // vendor's length.
        const CFilterProductInfo product(c.vendor.c_str(), std::string(100, 'n').c_str(), "1.0", "", "", 0);
        VST3::PFactoryInfo factory;
        std::memset(&factory, 0x7F, sizeof(factory));
        FillVST3FactoryInfo(product, factory);
        EXPECT_TRUE(HoldsExactly(factory.vendor, c.kept));

        VST3::PClassInfo2 info;
        std::memset(&info, 0x7F, sizeof(info));
        FillVST3ClassInfo(product, kClassID, info);
        EXPECT_TRUE(HoldsExactly(info.vendor, c.kept));
        EXPECT_TRUE(HoldsExactly(info.name, std::string(63, 'n')));
    }
}

TEST(VST3PluginFactory, ClassInfoDescribesTheProcessorComponent)
{
    struct Case
    {
        std::int32_t category;
        const char* subCategory;
    };
    // Only the category varies between the rows; all other expectations stay the same, which shows
    // that it affects nothing but the sub-category.
    for (const Case& c : {Case{0, "Fx"}, Case{5, "Fx|EQ"}, Case{15, "Fx"}})
    {
        const CFilterProductInfo product("Ferrand Audio", "Ferrand's Strumfold", "1.31", "", "", c.category);
        VST3::PClassInfo2 info;
        std::memset(&info, 0x7F, sizeof(info));
        FillVST3ClassInfo(product, kClassID, info);
        EXPECT_TRUE(kClassID.Equals(info.cid));
        EXPECT_EQ(info.cardinality, 0x7FFFFFFF);
        EXPECT_TRUE(HoldsExactly(info.category, "Audio Module Class"));
        EXPECT_TRUE(HoldsExactly(info.name, "Ferrand's Strumfold"));
        // With the filler this would read 0x7F7F7F7F, so zero proves that the flags were written.
        EXPECT_EQ(info.classFlags, 0u);
        EXPECT_TRUE(HoldsExactly(info.subCategories, c.subCategory)) << c.category;
        EXPECT_TRUE(HoldsExactly(info.vendor, "Ferrand Audio"));
        EXPECT_TRUE(HoldsExactly(info.version, "1.31"));
        EXPECT_TRUE(HoldsExactly(info.sdkVersion, "VST 3.7.9"));
    }
}

// ---- the factory object ----

namespace
{

// A component that counts its live instances and answers IComponent and FUnknown.
class CCountedComponent final : public VST3::FUnknown
{
public:
    // Goes up in the constructor and down in the destructor, and is not reset by any test: one
    // leaked component makes a later check for zero fail.
    static inline int live = 0;
    // Collects the context of each Create call until a test clears it.
    static inline std::vector<void*> contexts;

    CCountedComponent() { ++live; }
    VST3::tresult queryInterface(const char* iid, void** obj) override
    {
        // Answering IComponent is a claim only: the class derives from FUnknown alone, so the
        // pointer handed out may be used as a CCountedComponent but not for IComponent calls.
        if (VST3::FUnknown::iid.Equals(iid) || VST3::IComponent::iid.Equals(iid))
        {
            // This reference belongs to whoever asked; the one from construction stays with the
            // creator, who still has to release it.
            addRef();
            *obj = this;
            return VST3::kResultOk;
        }
        *obj = nullptr;
        return VST3::kNoInterface;
    }
    VST3::uint32 addRef() override { return ++m_Refs; }
    VST3::uint32 release() override
    {
        // The count is kept in a local because the member is gone once the object has deleted
        // itself.
        const VST3::uint32 left = --m_Refs;
        if (left == 0)
            delete this;
        return left;
    }
    VST3::uint32 References() const { return m_Refs; }

    static VST3::FUnknown* Create(void* context)
    {
        contexts.push_back(context);
        return new CCountedComponent;
    }
    static VST3::FUnknown* CreateNothing(void*) { return nullptr; }

private:
    // Private, so that release is the only way to end an instance and none can live on the stack.
    ~CCountedComponent() { --live; }
    // Starts at one for the creator. A plain integer, so an instance must stay on one thread.
    VST3::uint32 m_Refs = 1;
};

VST3::PFactoryInfo MakeFactoryInfo()
{
    VST3::PFactoryInfo info{};
    std::strcpy(info.vendor, "Maker");
    info.flags = VST3::PFactoryInfo::kUnicode;
    return info;
}

VST3::PClassInfo2 MakeClassInfo(const VST3::Iid& id, const char* name)
{
    // Zeroes the record, so texts not set below are empty. The name is copied without a length
    // check and must fit its field with the closing zero.
    VST3::PClassInfo2 info{};
    id.CopyTo(info.cid);
    info.cardinality = VST3::PClassInfo::kManyInstances;
    std::strcpy(info.category, "Audio Module Class");
    std::strcpy(info.name, name);
    std::strcpy(info.subCategories, "Fx");
    return info;
}

// Not registered by MakeFactory, so tests can use it both as an unknown class and as a free id.
const VST3::Iid kOtherID{0xAAAAAAAA, 0xBBBBBBBB, 0xCCCCCCCC, 0xDDDDDDDD};
const VST3::Iid kFailingID{0x11111111, 0x22222222, 0x33333333, 0x44444444};

// The callback receives nothing but the factory, so its findings go into globals that the test
// resets beforehand.
VST3::CPluginFactory* g_Destroyed = nullptr;
int g_DestroyedCalls = 0;
void RecordDestroyed(VST3::CPluginFactory* factory)
{
    g_Destroyed = factory;
    ++g_DestroyedCalls;
}

// A factory with the counted class under kClassID (context 0x1234) and a class whose
// create function fails.
VST3::CPluginFactory* MakeFactory()
{
    // The caller owns the single reference the factory starts with. Registration order fixes the
    // class indices that tests use: "Counted" is 0, "Failing" is 1.
    auto* factory = new VST3::CPluginFactory(MakeFactoryInfo());
    EXPECT_TRUE(factory->RegisterClass(MakeClassInfo(kClassID, "Counted"), &CCountedComponent::Create,
                                       reinterpret_cast<void*>(0x1234)));
    EXPECT_TRUE(factory->RegisterClass(MakeClassInfo(kFailingID, "Failing"),
                                       &CCountedComponent::CreateNothing, nullptr));
    return factory;
}

} // namespace

TEST(CPluginFactory, AnswersItsInterfacesWithAReference)
{
    VST3::CPluginFactory* factory = MakeFactory();
    for (const VST3::Iid* iid :
         {&VST3::FUnknown::iid, &VST3::IPluginFactory::iid, &VST3::IPluginFactory2::iid})
    {
        void* obj = nullptr;
        ASSERT_EQ(factory->queryInterface(iid->bytes, &obj), VST3::kResultOk);
        // Every interface must come back as the same address, FUnknown included, since hosts
        // compare FUnknown pointers to tell objects apart.
        EXPECT_EQ(obj, static_cast<VST3::IPluginFactory2*>(factory));
        EXPECT_EQ(factory->release(), 1u) << "queryInterface added one reference";
    }
    // Starts non-null, so the null check below shows that a refusal clears the output.
    void* obj = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(factory->queryInterface(VST3::IComponent::iid.bytes, &obj), VST3::kNoInterface);
    EXPECT_EQ(obj, nullptr);
    EXPECT_EQ(factory->queryInterface(nullptr, &obj), VST3::kInvalidArgument);
    EXPECT_EQ(factory->release(), 0u);
}

TEST(CPluginFactory, DescribesItselfAndItsClasses)
{
    VST3::CPluginFactory* factory = MakeFactory();
    VST3::PFactoryInfo info;
    ASSERT_EQ(factory->getFactoryInfo(&info), VST3::kResultOk);
    EXPECT_STREQ(info.vendor, "Maker");
    EXPECT_EQ(info.flags, VST3::PFactoryInfo::kUnicode);
    EXPECT_EQ(factory->countClasses(), 2);

    VST3::PClassInfo plain;
    // A class can be described even though creating it would fail.
    ASSERT_EQ(factory->getClassInfo(1, &plain), VST3::kResultOk);
    EXPECT_TRUE(kFailingID.Equals(plain.cid));
    EXPECT_STREQ(plain.name, "Failing");
    EXPECT_STREQ(plain.category, "Audio Module Class");
    EXPECT_EQ(plain.cardinality, VST3::PClassInfo::kManyInstances);

    VST3::PClassInfo2 full;
    ASSERT_EQ(factory->getClassInfo2(0, &full), VST3::kResultOk);
    EXPECT_TRUE(kClassID.Equals(full.cid));
    EXPECT_STREQ(full.name, "Counted");
    EXPECT_STREQ(full.subCategories, "Fx");

    // With two classes, 2 is the first index past the end.
    for (VST3::int32 index : {-1, 2, 1000})
    {
        EXPECT_EQ(factory->getClassInfo(index, &plain), VST3::kInvalidArgument) << index;
        EXPECT_EQ(factory->getClassInfo2(index, &full), VST3::kInvalidArgument) << index;
    }
    EXPECT_EQ(factory->getFactoryInfo(nullptr), VST3::kInvalidArgument);
    EXPECT_EQ(factory->getClassInfo2(0, nullptr), VST3::kInvalidArgument);
    factory->release();
}

TEST(CPluginFactory, CreateInstanceHandsOutTheRequestedInterfaceOnly)
{
    VST3::CPluginFactory* factory = MakeFactory();
    CCountedComponent::contexts.clear();
    ASSERT_EQ(CCountedComponent::live, 0);

    void* obj = nullptr;
    ASSERT_EQ(factory->createInstance(kClassID.bytes, VST3::IComponent::iid.bytes, &obj), VST3::kResultOk);
    ASSERT_NE(obj, nullptr);
    auto* component = static_cast<CCountedComponent*>(obj);
    // The count goes from 1 in Create to 2 in queryInterface and back to 1 when the factory drops
    // its own reference.
    EXPECT_EQ(component->References(), 1u) << "the caller holds the only reference";
    EXPECT_EQ(CCountedComponent::live, 1);
    ASSERT_EQ(CCountedComponent::contexts.size(), 1u);
    EXPECT_EQ(CCountedComponent::contexts[0], reinterpret_cast<void*>(0x1234));
    component->release();
    EXPECT_EQ(CCountedComponent::live, 0);

    struct Case
    {
        const char* what;
        const char* cid;
        const char* iid;
        VST3::tresult expected;
    };
    // In the first row a component is really made before it can refuse the interface, so the
    // factory has to release it again; the live count in the loop catches a leak.
    const Case refused[] = {
        {"an interface the class lacks", kClassID.bytes, VST3::IAudioProcessor::iid.bytes,
         VST3::kNoInterface},
        {"an unknown class", kOtherID.bytes, VST3::IComponent::iid.bytes, VST3::kInvalidArgument},
        {"a class that cannot be made", kFailingID.bytes, VST3::IComponent::iid.bytes, VST3::kOutOfMemory},
        {"no class id", nullptr, VST3::IComponent::iid.bytes, VST3::kInvalidArgument},
        {"no interface id", kClassID.bytes, nullptr, VST3::kInvalidArgument},
    };
    for (const Case& c : refused)
    {
        SCOPED_TRACE(c.what);
        // Set again on each pass, because the previous refusal left it null.
        obj = reinterpret_cast<void*>(0x1);
        EXPECT_EQ(factory->createInstance(c.cid, c.iid, &obj), c.expected);
        EXPECT_EQ(obj, nullptr);
        EXPECT_EQ(CCountedComponent::live, 0) << "nothing is left alive";
    }
    // Kept out of the table, whose loop needs an output pointer to inspect.
    EXPECT_EQ(factory->createInstance(kClassID.bytes, VST3::IComponent::iid.bytes, nullptr),
              VST3::kInvalidArgument);
    factory->release();
}

TEST(CPluginFactory, RefusesClassesWithoutCreateFunctionOrWithATakenId)
{
    VST3::CPluginFactory* factory = MakeFactory();
    EXPECT_FALSE(
        factory->RegisterClass(MakeClassInfo(kClassID, "Again"), &CCountedComponent::Create, nullptr));
    EXPECT_FALSE(factory->RegisterClass(MakeClassInfo(kOtherID, "Nothing"), nullptr, nullptr));
    EXPECT_EQ(factory->countClasses(), 2);
    // The same id was refused just above for lack of a create function; that attempt must not have
    // reserved it.
    EXPECT_TRUE(
        factory->RegisterClass(MakeClassInfo(kOtherID, "Other"), &CCountedComponent::Create, nullptr));
    EXPECT_EQ(factory->countClasses(), 3);
    factory->release();
}

TEST(CPluginFactory, TellsItsDestructionOnceAfterTheLastRelease)
{
    g_Destroyed = nullptr;
    g_DestroyedCalls = 0;
    VST3::CPluginFactory* factory = MakeFactory();
    factory->SetDestroyedCallback(&RecordDestroyed);
    EXPECT_EQ(factory->addRef(), 2u);
    EXPECT_EQ(factory->addRef(), 3u);
    EXPECT_EQ(factory->release(), 2u);
    EXPECT_EQ(factory->release(), 1u);
    // Two of the three references are gone here, and the callback must still be silent.
    EXPECT_EQ(g_DestroyedCalls, 0);
    EXPECT_EQ(factory->release(), 0u);
    EXPECT_EQ(g_DestroyedCalls, 1);
    // Compares the address only; the factory must not be used after its last release.
    EXPECT_EQ(g_Destroyed, factory);
}
