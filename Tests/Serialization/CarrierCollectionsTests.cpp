// The collection helpers and the runtime reader over the real carriers: the
// XML document for full streams, the incremental memory object for partial ones.
#include "Serialization/CIncrementalMemDataObject.h"
#include "Serialization/CMemDataObject.h"
#include "Serialization/CXmlDataObject.h"
#include "Serialization/ITypeSerializable.h"
#include "Serialization/TDynamicVectorDeSerializer.h"
#include "Serialization/TRuntimeDeSerializer.h"
#include "Serialization/TStdContainerDeSerializer.h"
#include "Serialization/TVectorDeSerializer.h"
#include "Serialization/TVectorSerializer.h"

#include "Tests/Serialization/DoubleVector.h"

#include <gtest/gtest.h>

#include <cstring>
#include <list>
#include <string>

using namespace Corvel::Serialization;

namespace {

using Corvel::Test::DoubleVector;
using Corvel::Test::Fill;

void WriteDoubles(IWriteDataStream& stream, std::int32_t count, std::int32_t stored)
{
    stream.WriteInt32("vCount", count);
    for (std::int32_t i = 0; i < stored; ++i)
        stream.WriteDouble(("v" + std::to_string(i)).c_str(), 100.0 + i);
}

std::list<char*> MakeNames(std::initializer_list<const char*> texts)
{
    std::list<char*> names;
    for (const char* text : texts) {
        char* copy = new char[std::strlen(text) + 1];
        std::strcpy(copy, text);
        names.push_back(copy);
    }
    return names;
}

std::string Join(std::list<char*>& names)
{
    std::string joined;
    for (char* name : names) {
        joined += name != nullptr ? name : "(null)";
        joined += ' ';
        delete[] name;
    }
    names.clear();
    return joined;
}

class IUnknownKind : public virtual ITypeSerializable
{
};

} // namespace

template <>
struct Corvel::Runtime::TTypeInfo<IUnknownKind>
{
    static const char* GetID() { return "{7E0D7E0D-0000-4000-8000-000000000001}"; }
    static const char* GetName() { return "IUnknownKind"; }
};

TEST(CarrierCollections, XmlDocumentRoundTripsAVectorAndShrinksALongerOne)
{
    DoubleVector written;
    Fill(written, {0.1, 0.2, 0.3});
    CXmlDataObject document("state");
    ASSERT_TRUE(TVectorSerializer<DoubleVector>(&written, "v").Serialize(document));

    char* text = nullptr;
    ASSERT_TRUE(document.SaveToString(text));
    CXmlDataObject reread("state");
    ASSERT_TRUE(reread.LoadFromString(text));
    delete[] text;

    DoubleVector vector;
    Fill(vector, {1, 2, 3, 4, 5});
    EXPECT_TRUE(TDynamicVectorDeSerializer<DoubleVector>(&vector, "v").DeSerialize(reread));
    ASSERT_EQ(vector.GetCount(), 3);
    EXPECT_EQ(vector[0], 0.1);
    EXPECT_EQ(vector[1], 0.2);
    EXPECT_EQ(vector[2], 0.3);
}

TEST(CarrierCollections, MissingCountInAFullMemoryObjectFailsBothDeserializers)
{
    CMemDataObject stream;
    WriteDoubles(stream, 2, 2);
    stream.Remove("vCount");
    DoubleVector vector;
    Fill(vector, {1, 2});
    EXPECT_FALSE(TDynamicVectorDeSerializer<DoubleVector>(&vector, "v").DeSerialize(stream));
    EXPECT_EQ(vector[0], 1.0);

    std::list<char*> names = MakeNames({"a"});
    stream.WriteString("id0", "x");
    EXPECT_FALSE((TStdContainerDeSerializer<char*, std::list<char*>>(&names, "id").DeSerialize(stream)));
    EXPECT_EQ(Join(names), "a ");
}

TEST(CarrierCollections, MissingCountInAPartialStreamReadsTheExistingElements)
{
    CIncrementalMemDataObject stream(nullptr, true, nullptr);
    ASSERT_TRUE(stream.IsPartial());
    WriteDoubles(stream, 0, 2);
    stream.Remove("vCount");
    stream.WriteString("id0", "x");

    DoubleVector vector;
    Fill(vector, {1, 2, 3});
    EXPECT_FALSE(TDynamicVectorDeSerializer<DoubleVector>(&vector, "v").DeSerialize(stream));
    ASSERT_EQ(vector.GetCount(), 3);
    EXPECT_EQ(vector[0], 100.0);
    EXPECT_EQ(vector[1], 101.0);
    EXPECT_EQ(vector[2], 3.0);

    std::list<char*> names = MakeNames({"a", "b"});
    EXPECT_TRUE((TStdContainerDeSerializer<char*, std::list<char*>>(&names, "id").DeSerialize(stream)));
    EXPECT_EQ(Join(names), "x b ");
}

TEST(CarrierCollections, UnknownStoredTypeFailsTheRuntimeReader)
{
    CXmlDataObject document("state");
    document.WriteBool("isNull", false);
    document.WriteString("type", "{00000000-0000-0000-0000-00000000DEAD}");
    IUnknownKind* slot = nullptr;
    EXPECT_FALSE(TRuntimeDeSerializer<IUnknownKind>(&slot).DeSerialize(document));
    EXPECT_EQ(slot, nullptr);
}
