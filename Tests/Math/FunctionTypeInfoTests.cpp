/*
 * Checks that the object factory knows each listed math class under exactly one class and
 * interface identifier pair. kRegistrations drives two of the tests: one requests every class
 * through all three interfaces, the other evaluates every factory-made object while counting
 * allocations. Objects travel as untyped pointers, so they must be cast back to the interface they
 * were requested by and destroyed with that same identifier. The remaining tests pin the
 * identifier strings and the refusal to destroy through a foreign interface.
 */
#include "Math/FunctionTypeInfo.h"

#include "Math/CBinaryFunctionComposition.h"
#include "Math/CBinaryFunctionProxy.h"
#include "Math/CBinaryFunctionsCombination.h"
#include "Math/CBinaryFunctionsIf.h"
#include "Math/CConstant.h"
#include "Math/CConstantBinaryFunction.h"
#include "Math/CConstantComposition.h"
#include "Math/CConstantFunction.h"
#include "Math/CConstantsCombination.h"
#include "Math/CConstantsIf.h"
#include "Math/CFunctionMTRefCountProxy.h"
#include "Math/CFunctionsIf.h"
#include "Runtime/CObjectsFactory.h"
#include "Runtime/TObjectFactory.h"
#include "Tests/Support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>

namespace {

using namespace Corvel::Math;
using Corvel::Runtime::CreateObject;
using Corvel::Runtime::GetObjectFactory;

// One expected factory entry: the class to create and the only one of the three interfaces it may
// be requested through.
struct STypeRegistration
{
    const char* classID;
    const char* interfaceID;
};

// The class identifiers are spelled out instead of taken from the classes, so a changed constant
// makes the lookup fail here.
const STypeRegistration kRegistrations[] = {
    {"{8794ACBA-1CC8-4ab8-902F-3A2C352E66CE}", IConstant::kInterfaceID},       // CConstant
    {"{D21815E0-885C-4996-B493-90E08E953055}", IBinaryFunction::kInterfaceID}, // CConstantBinaryFunction
    {"{83F37E7C-0ABF-4083-9F35-DD6310CC0951}", IConstant::kInterfaceID},       // CConstantComposition
    {"{72E2E475-5248-41cb-BBE2-9E1F1E4BAF30}", IFunction::kInterfaceID},       // CConstantFunction
    {"{5145420A-1DCF-449e-8AC4-0006CF96D0F2}", IConstant::kInterfaceID},       // CConstantsCombination
    {"{3E3CADA2-B8CD-4360-AF31-5DD582AC4DF4}", IFunction::kInterfaceID},       // CFunctionMTRefCountProxy
    {"{D9BEEC6F-C530-46c7-A19C-FF009E5E2C26}", IBinaryFunction::kInterfaceID}, // CBinaryFunctionComposition
    {"{3F409A8F-20F5-4531-80DA-99441215C125}", IBinaryFunction::kInterfaceID}, // CBinaryFunctionProxy
    {"{A8FBFEF4-0FFE-41a6-83AC-D8B94B84AABF}", IBinaryFunction::kInterfaceID}, // CBinaryFunctionsCombination
    {"{549EE09F-9F56-4242-88D7-AE4A6F915E8B}", IConstant::kInterfaceID},       // CConstantsIf
    {"{73BD765D-A0CB-4069-8B58-A08ABA3A88F7}", IFunction::kInterfaceID},       // CFunctionsIf
    {"{3CBEA486-8961-436A-8448-1A70D5E80E37}", IBinaryFunction::kInterfaceID}, // CBinaryFunctionsIf
};

// Each class is tried against all of these, so two out of three requests have to be refused.
const char* const kInterfaces[] = {IConstant::kInterfaceID, IFunction::kInterfaceID, IBinaryFunction::kInterfaceID};

const Corvel::Serialization::ITypeSerializable* AsTyped(void* object, const char* interfaceID)
{
    // A std::string makes the comparisons below go by content; two const char* would compare
    // addresses.
    const std::string id = interfaceID;
    if (id == IConstant::kInterfaceID)
        return static_cast<IConstant*>(object);
    if (id == IFunction::kInterfaceID)
        return static_cast<IFunction*>(object);
    // Any other identifier ends up here, so callers may pass only one of the three in kInterfaces.
    // A cast from void* adjusts nothing, so the wrong branch would misread the object.
    return static_cast<IBinaryFunction*>(object);
}

TEST(FunctionTypeInfoTests, InterfaceIdentifiersAreExact)
{
    EXPECT_STREQ(Corvel::Runtime::TTypeInfo<IConstant>::GetID(), "{EAD44198-7EE3-4880-BC12-476597EF40AA}");
    EXPECT_STREQ(Corvel::Runtime::TTypeInfo<IFunction>::GetID(), "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}");
    EXPECT_STREQ(Corvel::Runtime::TTypeInfo<IBinaryFunction>::GetID(), "{C3FE0CFA-7AAC-413b-B803-A9B885B86EE1}");
    // The same template works for a concrete class, where it yields the class identifier.
    EXPECT_STREQ(Corvel::Runtime::TTypeInfo<CFunctionsIf>::GetID(), CFunctionsIf::kClassID);
}

TEST(FunctionTypeInfoTests, EachClassIsCreatedOnlyForItsExactIdentifiers)
{
    for (const STypeRegistration& entry : kRegistrations) {
        SCOPED_TRACE(entry.classID);
        for (const char* interfaceID : kInterfaces) {
            void* object = CreateObject(entry.classID, interfaceID);
            // Twelve classes times three interfaces make 36 requests, of which only 12 may return
            // an object. The others need no clean-up, as they must be null.
            if (std::string(interfaceID) != entry.interfaceID) {
                EXPECT_EQ(object, nullptr) << interfaceID;
                continue;
            }
            ASSERT_NE(object, nullptr);
            EXPECT_STREQ(AsTyped(object, interfaceID)->GetTypeID(), entry.classID);
            // Looked up with the same pair that created the object, so it is released by its own
            // factory.
            Corvel::Runtime::IObjectFactory* factory = GetObjectFactory(entry.classID, interfaceID);
            ASSERT_NE(factory, nullptr);
            EXPECT_TRUE(factory->Destroy(interfaceID, object));
        }

        // Every identifier in the table contains capital letters, so the lowered text always
        // differs and shows that matching is case-sensitive.
        std::string lowered = entry.classID;
        for (char& c : lowered)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // The cast to unsigned char above is required by std::tolower, which is undefined for
        // negative values. The class part alone is altered here; the interface is the right one.
        EXPECT_EQ(CreateObject(lowered.c_str(), entry.interfaceID), nullptr);
    }
}

TEST(FunctionTypeInfoTests, DestroyWithAForeignInterfaceLeavesTheObjectAlone)
{
    // Takes the factory of this one class directly, so both Destroy calls certainly reach the same
    // instance.
    auto& factory = Corvel::Runtime::TObjectFactory<CConstantFunction, IFunction>::GetInstance();
    void* object = factory.Create(CConstantFunction::kClassID, IFunction::kInterfaceID);
    ASSERT_NE(object, nullptr);
    EXPECT_FALSE(factory.Destroy(IConstant::kInterfaceID, object));
    // A refused Destroy that freed the object anyway would make this a use after free. A
    // factory-made constant function evaluates to 0.
    EXPECT_EQ(static_cast<IFunction*>(object)->Evaluate(1.0), 0.0); // still alive for ASan
    // The matching identifier has to succeed afterwards, which also releases the object.
    EXPECT_TRUE(factory.Destroy(IFunction::kInterfaceID, object));
}

TEST(FunctionTypeInfoTests, EvaluationAllocatesNothing)
{
    // Factory-made objects are evaluable, so every class is covered as made.
    double sum = 0.0;
    for (const STypeRegistration& entry : kRegistrations) {
        void* object = CreateObject(entry.classID, entry.interfaceID);
        ASSERT_NE(object, nullptr) << entry.classID;
        // Built before the counter starts: 38 characters normally exceed a string's inline buffer
        // and would be counted as an allocation.
        const std::string id = entry.interfaceID;
        {
            const Corvel::Test::CAllocationCounter counter;
            for (int i = 0; i < 10; ++i) {
                // Runs from -2.0 to 2.5, so negative, zero and positive arguments all occur.
                const double x = i * 0.5 - 2.0;
                if (id == IConstant::kInterfaceID)
                    sum += static_cast<IConstant*>(object)->GetValue();
                else if (id == IFunction::kInterfaceID)
                    sum += static_cast<IFunction*>(object)->Evaluate(x);
                else
                    sum += static_cast<IBinaryFunction*>(object)->Evaluate(x, -x);
            }
            EXPECT_EQ(counter.GetCount(), 0u) << entry.classID;
        }
        EXPECT_TRUE(GetObjectFactory(entry.classID, entry.interfaceID)->Destroy(entry.interfaceID, object));
    }
    // Using the sum keeps the evaluations from being optimised away, and a NaN from any of them
    // would carry through to here.
    EXPECT_FALSE(std::isnan(sum));
}

} // namespace
