/*
 * Checks the record that stores where a sub-skin comes from (source type and source) together with
 * its state. The tests follow it through its life: made empty by the runtime factory, written to
 * XML and read back, cloned, and read from streams in which fields are missing. Each case starts
 * from a new record, and records are compared with Equals or field by field.
 */
#include "AppEngine/SkinUI/CSubSkinPersistentData.h"

#include "Runtime/CObjectsFactory.h"
#include "Serialization/CIncrementalMemDataObject.h"
#include "Serialization/CXmlDataObject.h"
#include "Tests/Support/XmlRoundTrip.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Corvel::AppEngine
{
namespace
{

using DataModel::Objects::IDynamicPropertyValue;

TEST(CSubSkinPersistentData, TheRuntimeFactoryMakesAnEmptyRecordForItsExactIdentifiersOnly)
{
    struct Case
    {
        const char* name;
        // Identifiers are matched letter for letter, including case. The interface identifier has
        // a lower-case "4ccf" among capitals, so writing it as "4CCF" is already enough for a
        // refusal.
        const char* classID;
        const char* interfaceID;
        bool made;
    } cases[] = {
        {"both identifiers", "{C01F507E-1AD7-494C-819F-CD269B04257B}", "{DED55871-A4C3-4ccf-856E-9EBFB0637FD9}", true},
        {"class in lower case", "{c01f507e-1ad7-494c-819f-cd269b04257b}", "{DED55871-A4C3-4ccf-856E-9EBFB0637FD9}",
         false},
        {"interface in upper case", "{C01F507E-1AD7-494C-819F-CD269B04257B}",
         "{DED55871-A4C3-4CCF-856E-9EBFB0637FD9}", false},
        {"another interface", "{C01F507E-1AD7-494C-819F-CD269B04257B}", "{00000000-0000-0000-0000-000000000000}",
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Runtime::IsObjectRegistered(c.classID, c.interfaceID), c.made);
        // A refused pair gives null, which the unique_ptr holds harmlessly. A made object is
        // destroyed at the end of the round.
        std::unique_ptr<IDynamicPropertyValue> value(
            static_cast<IDynamicPropertyValue*>(Runtime::CreateObject(c.classID, c.interfaceID)));
        // Also guards the lines below: a wrong result ends the test before a null value is used.
        ASSERT_EQ(value != nullptr, c.made);
        if (!c.made)
            continue;
        const CSubSkinPersistentData* record = CSubSkinPersistentData::Cast(*value);
        ASSERT_NE(record, nullptr);
        EXPECT_STREQ(value->GetTypeID(), "{C01F507E-1AD7-494C-819F-CD269B04257B}");
        EXPECT_EQ(record->GetSourceType(), CSubSkinPersistentData::kFileSource);
        EXPECT_TRUE(record->GetSource().IsEmpty());
        EXPECT_TRUE(record->GetState().GetParams().empty());
        EXPECT_TRUE(record->Equals(CSubSkinPersistentData()));
        EXPECT_EQ(value->GetInterface(IDynamicPropertyValue::kInterfaceID), nullptr) << "cast by its type name only";
    }
}

TEST(CSubSkinPersistentData, ASavedRecordReadsBackEqualAndItsCloneIsEqual)
{
    struct Case
    {
        std::int32_t type;
        // The second source is XML itself, with quotes, angle brackets and an "&amp;". It comes
        // back unchanged only if it is escaped on writing and unescaped on reading.
        const char* source;
    } cases[] = {{CSubSkinPersistentData::kFileSource, "skins/amp.xml"},
                 {CSubSkinPersistentData::kTextSource, R"(<SKIN><TEXT text="a &amp; b"/></SKIN>)"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.source);
        CSubSkinPersistentData value;
        value.SetSourceType(c.type);
        value.SetSource(c.source);
        CSubSkinPersistentData read;
        // Starts from a different type than the saved one, so the reading has to set it. No
        // integer equals 1 minus itself, so the two always differ.
        read.SetSourceType(1 - c.type);
        ASSERT_TRUE(Corvel::Test::XmlRoundTrip(value, read));
        EXPECT_EQ(read.GetSourceType(), c.type);
        EXPECT_STREQ(read.GetSource().GetString(), c.source);
        EXPECT_TRUE(read.Equals(value));

        std::unique_ptr<IDynamicPropertyValue> clone(value.Clone());
        ASSERT_NE(clone, nullptr);
        EXPECT_TRUE(clone->Equals(value));
        // Shows that Equals really looks at the source: one changed field ends the equality that
        // held above.
        read.SetSource("other.xml");
        EXPECT_FALSE(read.Equals(value));
    }
}

TEST(CSubSkinPersistentData, ReadingTakesTheKnownSourceTypesAndSucceedsWithSourceAndStateOrAPartialStream)
{
    struct Case
    {
        const char* name;
        const char* type; // null: absent
        bool withSource;
        bool withState;
        bool partial;
        // The type after reading. Every record starts as kTextSource, so an absent type and the
        // unknown text "xml" both leave that value.
        std::int32_t expectedType;
        // Reading succeeds only when source and state are both present, unless the stream is
        // partial; then a missing state is accepted.
        bool result;
    } cases[] = {
        {"file", "file", true, true, false, CSubSkinPersistentData::kFileSource, true},
        {"string", "string", true, true, false, CSubSkinPersistentData::kTextSource, true},
        {"xml keeps the type", "xml", true, true, false, CSubSkinPersistentData::kTextSource, true},
        {"no type keeps it", nullptr, true, true, false, CSubSkinPersistentData::kTextSource, true},
        {"no state", "file", true, false, false, CSubSkinPersistentData::kFileSource, false},
        {"no source", "file", false, true, false, CSubSkinPersistentData::kFileSource, false},
        {"part of an undo snapshot", "file", true, false, true, CSubSkinPersistentData::kFileSource, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Serialization::CIncrementalMemDataObject stream(nullptr, c.partial, nullptr);
        if (c.type != nullptr)
            stream.WriteString("srcType", c.type);
        if (c.withSource)
            stream.WriteString("src", "amp.xml");
        // An empty state is enough, since these cases depend on whether the state is there and not
        // on what it holds.
        if (c.withState)
            stream.WriteObject("state", CModelState());
        CSubSkinPersistentData record;
        record.SetSourceType(CSubSkinPersistentData::kTextSource);
        EXPECT_EQ(record.DeSerialize(stream), c.result);
        // Checked for failed readings too: without a state the result is false, yet the type is
        // "file" and the source "amp.xml", so fields that were found are still taken over.
        EXPECT_EQ(record.GetSourceType(), c.expectedType);
        EXPECT_STREQ(record.GetSource().GetString(), c.withSource ? "amp.xml" : "");
    }
}

} // namespace
} // namespace Corvel::AppEngine
