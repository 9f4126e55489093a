/*
 * Checks that an object written to the clipboard under a private format name can be found,
 * recreated and read back, and that foreign or damaged entries change nothing. Data goes in
 * through Copy or CopyTyped, or as raw bytes through PutRaw, and comes out through HasData,
 * CanPasteAs, CreateObjectForPaste and Paste. The entry's name carries the application and object
 * type, while the XML inside may carry a DataType that decides which class gets created. The
 * fixture gives each test its own pasteboard, so entries from one test do not reach the next.
 * CProbe stands for a plain value whose reads can be counted.
 */
#include "DataModel/CObjectClipboard.h"

#include "Core/CNamedAttributes.h"
#include "DataModel/CEmptyDynamicPropertyValue.h"
#include "Math/CConstantFunction.h"
#include "Math/IFunction.h"
#include "Serialization/IReadDataStream.h"
#include "Serialization/ISerializable.h"
#include "Serialization/IWriteDataStream.h"
#include "System/CClipboard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace Corvel::Serialization {
namespace {

using DataModel::Objects::CEmptyDynamicPropertyValue;
using DataModel::Objects::IDynamicPropertyValue;
using Math::CConstantFunction;
using Math::IFunction;

constexpr const char* kApp = "App";
constexpr const char* kProbeType = "{0F6E3D2C-1B0A-4988-8776-655443322110}";

// A serialisable value that records how it was read.
class CProbe : public virtual ISerializable
{
public:
    explicit CProbe(std::int32_t value = 0) : m_Value(value) {}

    bool Serialize(IWriteDataStream& stream) const override { return stream.WriteInt32("value", m_Value); }
    bool DeSerialize(const IReadDataStream& stream) override
    {
        // Counted before the read is tried, so a failed read shows up too. A count of 0 therefore
        // proves that Paste refused the entry without calling the target.
        ++m_Reads;
        m_pContext = stream.GetContext();
        return stream.ReadInt32("value", m_Value);
    }

    std::int32_t m_Value;
    int m_Reads = 0;
    // Borrowed from the stream of the last read and compared by address only.
    const Containers::INamedAttributes* m_pContext = nullptr;
};

class CObjectClipboardTest : public ::testing::Test
{
protected:
    // Puts raw bytes under a format, as another program could.
    void PutRaw(const std::string& bytes, const char* objectType = kProbeType, const char* application = kApp)
    {
        // The name comes from the same builder that the class under test offers, so an entry
        // differs from a real one only in its bytes. A failed ASSERT here leaves the helper alone;
        // the calling test carries on.
        const Core::CCharString name = CObjectClipboard::BuildPrivateTypeName(objectType, application);
        ASSERT_TRUE(m_Clipboard.SetData(bytes.data(), static_cast<std::int32_t>(bytes.size()), name));
    }

    // Returns the entry's text without its closing zero byte. A missing entry also gives an empty
    // string, so a test that looks for the absence of some text should first check that the format
    // exists.
    std::string StoredText(const char* objectType, const char* application)
    {
        std::unique_ptr<Core::IConstBuffer> data(
            m_Clipboard.GetData(CObjectClipboard::BuildPrivateTypeName(objectType, application)));
        if (data == nullptr || data->GetSize() <= 0)
            return {};
        const auto* bytes = static_cast<const char*>(data->GetData());
        // Copied entries end with a zero byte that is part of the stored size, hence the size
        // minus one for the text length.
        EXPECT_EQ(bytes[data->GetSize() - 1], '\0');
        return std::string(bytes, static_cast<std::size_t>(data->GetSize() - 1));
    }

    // Declared before m_Objects, which is built on a reference to it; members are destroyed in
    // reverse order, so the clipboard also goes last.
    System::CClipboard m_Clipboard{std::make_shared<Platform::CPasteboard>()};
    CObjectClipboard m_Objects{m_Clipboard};
};

TEST(CObjectClipboard, PrivateTypeNameJoinsPrefixApplicationAndObjectType)
{
    EXPECT_STREQ(CObjectClipboard::BuildPrivateTypeName("{X}", "App").GetString(), "_FerrandAudio_-[App]-{X}");
    // A missing object type leaves the name ending in "]-", and a missing application leaves empty
    // brackets. Neither separator is dropped, so the name can still be split into its parts.
    EXPECT_STREQ(CObjectClipboard::BuildPrivateTypeName(nullptr, "App").GetString(), "_FerrandAudio_-[App]-");
    EXPECT_STREQ(CObjectClipboard::BuildPrivateTypeName("{X}", nullptr).GetString(), "_FerrandAudio_-[]-{X}");
    EXPECT_EQ(std::strlen("_FerrandAudio_-["), 16u);
}

TEST_F(CObjectClipboardTest, ModelObjectRoundTripsThroughItsClass)
{
    CConstantFunction original(2.5);
    ASSERT_TRUE(m_Objects.CopyTyped(original, IFunction::kInterfaceID, kApp));

    const std::string text = StoredText(IFunction::kInterfaceID, kApp);
    // The entry is named by the interface, but DataType names the concrete class, which is what a
    // later paste needs to create an object.
    EXPECT_NE(text.find("<ClipboardData DataType=\"{72E2E475-5248-41cb-BBE2-9E1F1E4BAF30}\""), std::string::npos) << text;
    EXPECT_NE(text.find("<Data"), std::string::npos) << text;

    EXPECT_TRUE(m_Objects.HasData(IFunction::kInterfaceID, kApp));
    // A null object type or application acts as a wildcard when searching.
    EXPECT_TRUE(m_Objects.HasData(nullptr, kApp));
    EXPECT_TRUE(m_Objects.HasData(IFunction::kInterfaceID, nullptr));
    EXPECT_TRUE(m_Objects.CanPasteAs(IFunction::kInterfaceID, kApp));
    EXPECT_FALSE(m_Objects.CanPasteAs(IDynamicPropertyValue::kInterfaceID, kApp));

    // The caller owns the created object, hence the unique_ptr. The cast must name the interface
    // that was asked for.
    std::unique_ptr<IFunction> pasted(static_cast<IFunction*>(m_Objects.CreateObjectForPaste(IFunction::kInterfaceID, kApp)));
    ASSERT_NE(pasted, nullptr);
    // Creation yields only a default object of the stored class, so it evaluates to 0.0. The
    // content 2.5 arrives with the separate Paste call.
    EXPECT_EQ(pasted->Evaluate(0.0), 0.0);
    ASSERT_TRUE(m_Objects.Paste(*pasted, IFunction::kInterfaceID, kApp));
    EXPECT_EQ(pasted->Evaluate(0.0), 2.5);
    EXPECT_STREQ(pasted->GetTypeID(), CConstantFunction::kClassID);
}

TEST_F(CObjectClipboardTest, EntryNamedByClassIsOfferedForItsInterfaces)
{
    CConstantFunction original(-4.0);
    ASSERT_TRUE(m_Objects.CopyTyped(original, nullptr, kApp));
    // The class identifier stands in for the missing object type.
    EXPECT_TRUE(m_Clipboard.HasFormat(CObjectClipboard::BuildPrivateTypeName(CConstantFunction::kClassID, kApp)));

    // The entry's name holds the class identifier, not the interface asked for here. It still
    // matches because the class is registered for that interface.
    EXPECT_TRUE(m_Objects.HasData(IFunction::kInterfaceID, kApp));
    EXPECT_TRUE(m_Objects.CanPasteAs(IFunction::kInterfaceID, kApp));
    CConstantFunction target(0.0);
    ASSERT_TRUE(m_Objects.Paste(target, IFunction::kInterfaceID, kApp));
    EXPECT_EQ(target.GetValue(), -4.0);

    // The earlier function entry is still on the clipboard. It does not stand in the way, since
    // its class does not serve the interface requested now.
    CEmptyDynamicPropertyValue empty;
    ASSERT_TRUE(m_Objects.CopyTyped(empty, nullptr, kApp));
    EXPECT_TRUE(m_Objects.CanPasteAs(IDynamicPropertyValue::kInterfaceID, kApp));
    std::unique_ptr<IDynamicPropertyValue> value(
        static_cast<IDynamicPropertyValue*>(m_Objects.CreateObjectForPaste(IDynamicPropertyValue::kInterfaceID, kApp)));
    ASSERT_NE(value, nullptr);
    EXPECT_TRUE(value->Equals(empty));
}

TEST_F(CObjectClipboardTest, UntypedCopyWithoutObjectTypeEndsWithTheSeparator)
{
    CProbe probe(9);
    ASSERT_TRUE(m_Objects.Copy(probe, nullptr, kApp));
    EXPECT_TRUE(m_Clipboard.HasFormat("_FerrandAudio_-[App]-"));
    // Copy, unlike CopyTyped, records no class. The format check above makes this meaningful,
    // because a missing entry would give an empty text as well.
    EXPECT_EQ(StoredText(nullptr, kApp).find("DataType"), std::string::npos);
    EXPECT_TRUE(m_Objects.HasData(nullptr, kApp));
    CProbe target;
    ASSERT_TRUE(m_Objects.Paste(target, nullptr, kApp));
    EXPECT_EQ(target.m_Value, 9);
}

TEST_F(CObjectClipboardTest, AnotherApplicationsEntryIsNeitherOfferedNorPasted)
{
    CConstantFunction original(1.0);
    ASSERT_TRUE(m_Objects.CopyTyped(original, IFunction::kInterfaceID, "Other"));
    // "Apple" begins with "App", so this entry tells a comparison of the whole bracketed name from
    // a mere prefix match.
    ASSERT_TRUE(m_Objects.Copy(CProbe(3), kProbeType, "Apple"));

    EXPECT_FALSE(m_Objects.HasData(IFunction::kInterfaceID, kApp));
    EXPECT_FALSE(m_Objects.HasData(nullptr, kApp));
    EXPECT_FALSE(m_Objects.HasData(kProbeType, kApp));
    EXPECT_FALSE(m_Objects.CanPasteAs(IFunction::kInterfaceID, kApp));
    EXPECT_EQ(m_Objects.CreateObjectForPaste(IFunction::kInterfaceID, kApp), nullptr);
    CProbe target(5);
    EXPECT_FALSE(m_Objects.Paste(target, nullptr, kApp));
    // No read took place at all, which is stronger than an unchanged value.
    EXPECT_EQ(target.m_Reads, 0);
    EXPECT_EQ(target.m_Value, 5);

    // The same entries are offered to their own application.
    EXPECT_TRUE(m_Objects.HasData(IFunction::kInterfaceID, "Other"));
    EXPECT_TRUE(m_Objects.HasData(kProbeType, "Apple"));
}

TEST_F(CObjectClipboardTest, ApplicationTypeHoldingTheSeparatorIsRefused)
{
    // The characters "]-" close the application part of a name. "[A]-B]-" followed by the type
    // would split after "A", so the entry would seem to belong to another application.
    EXPECT_FALSE(m_Objects.Copy(CProbe(1), kProbeType, "A]-B"));
    // With both wildcards any private entry would be found, so this shows that the refused copy
    // stored nothing.
    EXPECT_FALSE(m_Objects.HasData(nullptr, nullptr));
}

TEST_F(CObjectClipboardTest, ContextReachesTheDeserializer)
{
    Containers::CNamedAttributes context;
    context.SetValue("ApplicativeContext", "Clipboard");
    m_Objects.SetContext(&context);
    ASSERT_TRUE(m_Objects.Copy(CProbe(11), kProbeType, kApp));
    CProbe target;
    ASSERT_TRUE(m_Objects.Paste(target, kProbeType, kApp));
    EXPECT_EQ(target.m_Value, 11);
    // The address is compared, so the reader gets the caller's own context and not a copy. The
    // context has to live as long as pastes may use it.
    EXPECT_EQ(target.m_pContext, &context);
}

TEST_F(CObjectClipboardTest, CanPasteAsDecidesAtTheFirstRelevantEntry)
{
    // A compatible entry first: a later exact-type entry without a class does not matter.
    CConstantFunction original(1.0);
    ASSERT_TRUE(m_Objects.CopyTyped(original, nullptr, kApp));
    // Copies add to the clipboard without clearing it, and the entries are examined in the order
    // they were added. That is why the second half must call Clear before it can reverse the
    // order.
    ASSERT_TRUE(m_Objects.Copy(CProbe(1), IFunction::kInterfaceID, kApp));
    EXPECT_TRUE(m_Objects.CanPasteAs(IFunction::kInterfaceID, kApp));

    // The exact-type entry without a class first decides against.
    m_Objects.Clear();
    ASSERT_TRUE(m_Objects.Copy(CProbe(1), IFunction::kInterfaceID, kApp));
    ASSERT_TRUE(m_Objects.CopyTyped(original, nullptr, kApp));
    EXPECT_FALSE(m_Objects.CanPasteAs(IFunction::kInterfaceID, kApp));
    EXPECT_EQ(m_Objects.CreateObjectForPaste(IFunction::kInterfaceID, kApp), nullptr);

    // Without an object type there is no interface to test a class against, so the answer is no
    // even though a class entry is present.
    EXPECT_FALSE(m_Objects.CanPasteAs(nullptr, kApp));
    EXPECT_EQ(m_Objects.CreateObjectForPaste(nullptr, kApp), nullptr);
}

TEST_F(CObjectClipboardTest, OnlyPrivateEntriesAreConsidered)
{
    // Apart from the first, these are near misses of the private name: no closing "]-", no dash
    // before the bracket, no leading underscore, and wrong letter case.
    const char* others[] = {"public.utf8-plain-text", "_FerrandAudio_-[App", "_FerrandAudio_[App]-x",
                            "FerrandAudio_-[App]-x", "_ferrandaudio_-[App]-x"};
    // The content is a valid document of 48 characters, passed without its closing zero. Only the
    // format name can be the reason for refusing it.
    for (const char* format : others)
        ASSERT_TRUE(m_Clipboard.SetData("<ClipboardData><Data value=\"1\"/></ClipboardData>", 48, format));
    EXPECT_FALSE(m_Objects.HasData(nullptr, nullptr));
    CProbe target;
    EXPECT_FALSE(m_Objects.Paste(target, nullptr, nullptr));
    EXPECT_EQ(target.m_Reads, 0);
}

TEST_F(CObjectClipboardTest, HostileClipboardDataIsRefused)
{
    struct Case
    {
        const char* label;
        std::string bytes;
    };
    // 5000 opening tags with no closing ones: the text is unfinished as well as very deep.
    std::string deep;
    for (int i = 0; i < 5000; ++i)
        deep += "<a>";
    // Entries that contain zero bytes give their length explicitly, because building a string from
    // a plain literal stops at the first zero. The length 49 is one zero byte plus the 48
    // characters of the document.
    const Case cases[] = {
        {"not XML", "this is not XML"},
        {"empty", ""},
        {"only a zero byte", std::string(1, '\0')},
        {"zero before the document", std::string("\0<ClipboardData><Data value=\"1\"/></ClipboardData>", 49)},
        {"unterminated element", "<ClipboardData><Data value=\"1\""},
        {"no Data value", "<ClipboardData DataType=\"x\"/>"},
        {"Data as a scalar", "<ClipboardData Data=\"1\"/>"},
        {"two roots", "<ClipboardData/><ClipboardData><Data value=\"1\"/></ClipboardData>"},
        {"undefined entity", "<ClipboardData><Data value=\"&bogus;\"/></ClipboardData>"},
        {"deep nesting", deep},
        {"binary", std::string("\xff\xfe\x00\x01<\x80", 6)},
        {"mismatched tags", "<ClipboardData><Data value=\"1\"></Other></ClipboardData>"},
    };
    for (const Case& c : cases)
    {
        // Removes the previous case's entry, so that each answer depends on the current bytes
        // alone.
        m_Objects.Clear();
        PutRaw(c.bytes);
        // The fragments with a readable number hold 1, so a surviving 5 shows that nothing was
        // taken over, not even in part.
        CProbe target(5);
        EXPECT_FALSE(m_Objects.Paste(target, kProbeType, kApp)) << c.label;
        EXPECT_EQ(target.m_Value, 5) << c.label;
        EXPECT_EQ(m_Objects.CreateObjectForPaste(kProbeType, kApp), nullptr) << c.label;
        EXPECT_FALSE(m_Objects.CanPasteAs(kProbeType, kApp)) << c.label;
    }
}

TEST_F(CObjectClipboardTest, DataWithoutTerminatingZeroIsReadToItsEnd)
{
    // PutRaw passes the string's size, which leaves out the closing zero, so the reader has to
    // stop at the entry's end.
    PutRaw("<ClipboardData><Data value=\"42\"/></ClipboardData>");
    CProbe target;
    ASSERT_TRUE(m_Objects.Paste(target, kProbeType, kApp));
    EXPECT_EQ(target.m_Value, 42);

    // Bytes after the first zero are ignored.
    m_Objects.Clear();
    // The document takes 48 bytes, the zero one and the trailing text eight, which makes 57.
    PutRaw(std::string("<ClipboardData><Data value=\"7\"/></ClipboardData>\0garbage<", 57));
    ASSERT_TRUE(m_Objects.Paste(target, kProbeType, kApp));
    EXPECT_EQ(target.m_Value, 7);
}

TEST_F(CObjectClipboardTest, UnregisteredOrMissingDataTypeCreatesNothing)
{
    // The entry's name matches the wanted interface exactly, so the refusal can only come from the
    // DataType inside it.
    PutRaw("<ClipboardData DataType=\"{00000000-0000-0000-0000-000000000000}\"><Data/></ClipboardData>", IFunction::kInterfaceID);
    EXPECT_FALSE(m_Objects.CanPasteAs(IFunction::kInterfaceID, kApp));
    EXPECT_EQ(m_Objects.CreateObjectForPaste(IFunction::kInterfaceID, kApp), nullptr);

    m_Objects.Clear();
    // A class registered for another interface than the wanted one.
    PutRaw(std::string("<ClipboardData DataType=\"") + CEmptyDynamicPropertyValue::kClassID + "\"><Data/></ClipboardData>",
           IFunction::kInterfaceID);
    EXPECT_FALSE(m_Objects.CanPasteAs(IFunction::kInterfaceID, kApp));
    EXPECT_EQ(m_Objects.CreateObjectForPaste(IFunction::kInterfaceID, kApp), nullptr);
}

} // namespace
} // namespace Corvel::Serialization
