/*
 * Builds dynamic objects with the serialization factory and checks which interfaces they answer,
 * who owns the wrapped object and how a value travels through a stream. The first test turns each
 * built object into the set of identifiers it answers and compares that with an expected set. The
 * second follows one parameter through writing, reading back, a failed read and destruction. The
 * helper classes report creation and destruction through references to counters or flags held
 * outside them, so the results can still be read once the objects are gone.
 */
#include "DataModel/CModelSerializationFactory.h"

#include "DataModel/CAction.h"
#include "DataModel/CCaptureCurve.h"
#include "DataModel/CCaptureParam.h"
#include "DataModel/CCaptureString.h"
#include "DataModel/CCaptureSurface.h"
#include "DataModel/ICustomPropertyInit.h"
#include "DataModel/ICustomPropertyInitFactory.h"
#include "DataModel/IFileLoader.h"
#include "DataModel/IFileSaver.h"
#include "DataModel/IValueSerializable.h"
#include "DataModel/ModelInterfaceIDs.h"
#include "Runtime/IDynamicObject.h"
#include "Serialization/CMemDataObject.h"
#include "Serialization/CReadDataStreamAttribute.h"
#include "Serialization/CWriteDataStreamAttribute.h"
#include "Tests/DataModel/CustomPropertyTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Corvel::DataModel {
namespace {

namespace IDs = ModelInterfaceIDs;
using Runtime::IDynamicObject;

// The identifiers that are probed. An interface answered under an identifier absent from this list
// goes unnoticed, so a new identifier must be added here before the exact comparison covers it.
const char* const kAllIDs[] = {
    IDs::kConstParam,   IDs::kParam,         IDs::kConstString,         IDs::kString,
    IDs::kConstCurve,   IDs::kCurve,         IDs::kConstSurface,        IDs::kSurface,
    IDs::kConstCustomProperty, IDs::kCustomProperty, IDs::kConstAction, IDs::kValueChangedEventProvider,
    IDs::kConstCapture, IDs::kConstObjectInfo, IDs::kValueSerialize,    IDs::kCapture,
    IDs::kValueSerializable, IDs::kValueDeSerialize, IDs::kFileSaver,   IDs::kFileLoader,
};

// Asks the object for each known identifier and keeps those with a non-null answer. As a set, the
// result compares without regard to the order of the entries.
std::set<std::string> Answered(const IDynamicObject& object)
{
    std::set<std::string> answered;
    for (const char* id : kAllIDs)
    {
        if (object.GetInterface(id) != nullptr)
            answered.insert(id);
    }
    return answered;
}

// Raises the caller's flag when deleted. The flag must outlive the object, and construction does
// not clear it, so a flag that is used again has to be reset by hand.
class CDestroyedParam : public Objects::CCaptureParam
{
public:
    explicit CDestroyedParam(bool& destroyed) : m_Destroyed(destroyed) {}
    ~CDestroyedParam() override { m_Destroyed = true; }

private:
    bool& m_Destroyed;
};

// Raises the shared count while it exists. The counter it refers to must outlive it, since the
// destructor writes there.
class CCountingInit : public Objects::ICustomPropertyInit
{
public:
    explicit CCountingInit(int& live) : m_Live(live) { ++m_Live; }
    ~CCountingInit() override { --m_Live; }
    void Connect(const Objects::IConstCustomPropertyInfo*) override {}
    void Execute(Objects::IDynamicPropertyValue*) override {}

private:
    int& m_Live;
};

// Keeps two counts because one is not enough: live alone returns to 0 both when nothing was made
// and when everything made was destroyed. Create hands out a bare new object, which the receiver
// has to delete.
class CCountingInitFactory : public Objects::ICustomPropertyInitFactory
{
public:
    Objects::ICustomPropertyInit* Create() override
    {
        ++created;
        return new CCountingInit(live);
    }
    int created = 0;
    int live = 0;
};

TEST(CModelSerializationFactory, EachBuilderAnswersItsKindsEntriesAndNoOthers)
{
    CCountingInitFactory initFactory;
    const CModelSerializationFactory factory(nullptr, &initFactory, nullptr);
    // These objects live on the stack, so the build calls below pass 0 as the second argument.
    // With 1, as the next test shows for a parameter, the dynamic object would delete what it
    // wraps.
    Objects::CCaptureParam param;
    Objects::CCaptureString text;
    Objects::CCaptureCurve curve;
    Objects::CCaptureSurface surface;
    Corvel::Test::CTestCustomProperty property;
    Objects::CAction action(nullptr);

    // Shared by the read-only and writable kinds. The action case does not start from it and
    // expects a single identifier.
    const std::set<std::string> constCommon = {IDs::kValueChangedEventProvider, IDs::kConstCapture,
                                               IDs::kConstObjectInfo, IDs::kValueSerialize};
    // Takes the set by value, so constCommon stays unchanged from case to case. The read-only
    // param case lists four common identifiers and one of its own; the writable one lists four and
    // five more.
    const auto with = [](std::set<std::string> ids, std::initializer_list<const char*> more) {
        ids.insert(more.begin(), more.end());
        return ids;
    };
    const auto writable = [&](const char* constID, const char* id) {
        return with(constCommon, {constID, id, IDs::kCapture, IDs::kValueSerializable, IDs::kValueDeSerialize});
    };
    struct Case
    {
        const char* name;
        // A callable rather than a finished object: nothing is built until the loop reaches the
        // case, and the references it captures are still valid then.
        std::function<IDynamicObject*()> build;
        std::set<std::string> expected;
    };
    const Case cases[] = {
        {"param", [&] { return factory.CreateValueSerializer(&param, 0, 0); }, with(constCommon, {IDs::kConstParam})},
        {"string", [&] { return factory.CreateValueSerializer2(&text, 0, 0); }, with(constCommon, {IDs::kConstString})},
        {"curve", [&] { return factory.CreateTypedValueSerializer(&curve, 0, 0); },
         with(constCommon, {IDs::kConstCurve})},
        {"surface", [&] { return factory.CreateTypedValueSerializer2(&surface, 0, 3); },
         with(constCommon, {IDs::kConstSurface})},
        {"writable param", [&] { return factory.CreateValueDeSerializer(&param, 0, 0); },
         writable(IDs::kConstParam, IDs::kParam)},
        {"writable string", [&] { return factory.CreateValueDeSerializer2(&text, 0, 0); },
         writable(IDs::kConstString, IDs::kString)},
        {"writable curve", [&] { return factory.CreateTypedValueDeSerializer(&curve, 0, 0); },
         writable(IDs::kConstCurve, IDs::kCurve)},
        {"writable surface", [&] { return factory.CreateTypedValueDeSerializer2(&surface, 0, 0); },
         writable(IDs::kConstSurface, IDs::kSurface)},
        {"property saver", [&] { return factory.CreateCustomPropertySaver(&property, 0, 0); },
         with(constCommon, {IDs::kConstCustomProperty, IDs::kFileSaver})},
        {"property loader", [&] { return factory.CreateCustomPropertyLoader(&property, 0, 1); },
         with(writable(IDs::kConstCustomProperty, IDs::kCustomProperty), {IDs::kFileLoader})},
        {"action", [&] { return factory.CreateActionObject(&action, 0, 0); }, {IDs::kConstAction}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Destroys the object at the end of each round, before the initialiser counts are checked
        // below. Without that, live could not be back at 0.
        std::unique_ptr<IDynamicObject> dynamicObject(c.build());
        ASSERT_NE(dynamicObject, nullptr);
        EXPECT_EQ(Answered(*dynamicObject), c.expected);
    }
    // The loader and its reader each got, and destroyed, their own initialiser.
    EXPECT_EQ(initFactory.created, 2);
    EXPECT_EQ(initFactory.live, 0);
    // A null parameter gives no object, even with the ownership argument set to 1.
    EXPECT_EQ(factory.CreateValueSerializer(nullptr, 1, 0), nullptr);
}

TEST(CModelSerializationFactory, WritableParameterObjectOwnsItsParameterAndMovesItsValue)
{
    using ConstParam = CModelSerializationFactory::IConstCaptureParam;
    using Param = CModelSerializationFactory::ICaptureParam;
    const CModelSerializationFactory factory;
    bool destroyed = false;
    auto* param = new CDestroyedParam(destroyed);
    param->GetInfo().SetMaxValue(10.0);
    // Default 1.0 and value 6.0 differ, so the checks further down can tell a value that was read
    // back from a fall back to the default.
    param->GetInfo().SetDefaultValue(1.0);
    param->SetValue(6.0);

    // The 1 hands the parameter over. The bare pointer stays usable only as long as the dynamic
    // object lives.
    std::unique_ptr<IDynamicObject> dynamicObject(factory.CreateValueDeSerializer(param, 1, 0));
    ASSERT_NE(dynamicObject, nullptr);
    // These casts are not checked at run time, so the type named must be the one stored under that
    // identifier. The comparisons below confirm that the const and writable entries lead to the
    // same parameter.
    auto* asWritable = static_cast<Param*>(dynamicObject->GetInterface(IDs::kParam));
    auto* asConst = static_cast<ConstParam*>(dynamicObject->GetInterface(IDs::kConstParam));
    ASSERT_NE(asWritable, nullptr);
    EXPECT_EQ(static_cast<ConstParam*>(asWritable), asConst);
    EXPECT_EQ(static_cast<Param*>(param), asWritable);
    EXPECT_EQ(dynamicObject->GetInterface(IDs::kConstObjectInfo), static_cast<const IConstObjectInfo*>(&param->GetInfo()));

    Serialization::CMemDataObject stream;
    auto* writer = static_cast<Serialization::IValueSerialize*>(dynamicObject->GetInterface(IDs::kValueSerialize));
    auto* reader = static_cast<Serialization::IValueDeSerialize*>(dynamicObject->GetInterface(IDs::kValueDeSerialize));
    auto* both = static_cast<Serialization::IValueSerializable*>(dynamicObject->GetInterface(IDs::kValueSerializable));
    ASSERT_TRUE(writer && reader && both);
    // The combined interface and the separate reading entry must lead to one and the same reader.
    EXPECT_EQ(static_cast<Serialization::IValueDeSerialize*>(both), reader);
    Serialization::CWriteDataStreamAttribute out(&stream, "Gain");
    ASSERT_TRUE(writer->Serialize(out));
    // Moves the value away from the 6.0 just written, so finding 6.0 again proves that it came
    // from the stream.
    param->SetValue(2.0);
    EXPECT_TRUE(reader->DeSerialize(Serialization::CReadDataStreamAttribute(&stream, "Gain")));
    EXPECT_EQ(param->GetValue(), 6.0);
    // A missing attribute does more than return false: the parameter leaves 6.0 and takes its
    // default, 1.0.
    EXPECT_FALSE(reader->DeSerialize(Serialization::CReadDataStreamAttribute(&stream, "Missing")));
    EXPECT_EQ(param->GetValue(), 1.0);

    // Deletes the parameter as well. From here on only the flag may be read, not param.
    dynamicObject.reset();
    EXPECT_TRUE(destroyed);

    // Not owned: the parameter survives its dynamic object.
    destroyed = false;
    CDestroyedParam borrowed(destroyed);
    // The temporary pointer destroys the dynamic object at once, while borrowed is still in scope,
    // so a raised flag could only mean that the parameter had been deleted with it.
    std::unique_ptr<IDynamicObject>(factory.CreateValueSerializer(&borrowed, 0, 0)).reset();
    EXPECT_FALSE(destroyed);
}

} // namespace
} // namespace Corvel::DataModel
