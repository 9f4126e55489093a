// Function objects rebuilt from documents: the class named by "type" is created
// through the object factory and reads its content (composites read their
// children the same way). A rebuilt function is evaluated, cloned, stored and
// rebuilt again, and a second read into the existing object takes the path of an
// object that is already of the stored type.
//
// Input: one byte of choices (bits 0-1 constant, function of one or of two
// variables; bits 2-3 the value layout; bit 4 a partial second read), then the
// document text.

#include "Math/IBinaryFunction.h"
#include "Math/IConstant.h"
#include "Math/IFunction.h"
#include "Serialization/CXmlDataObject.h"
#include "Serialization/TRuntimeDeSerializer.h"
#include "Tests/DataModel/PartialStreamView.h"
#include "Tests/Fuzz/FunctionChecks.h"
#include "Tests/Fuzz/FuzzSupport.h"

#include <cstdint>
#include <memory>
#include <string>

using namespace Corvel;

namespace {

template <class T>
void Rebuild(const Serialization::CXmlDataObject& document, bool partial)
{
    T* function = nullptr;
    Serialization::TRuntimeDeSerializer<T> reader(&function);
    if (!reader.DeSerialize(document) || function == nullptr)
        return;
    std::unique_ptr<T> owned(function);
    Fuzz::ExerciseFunction(*function);

    const Test::CPartialStreamView view(document, partial);
    Serialization::TRuntimeDeSerializer<T> again(&function);
    const bool read = again.DeSerialize(view);
    // A replaced object is left to its owner: ours, freed here.
    if (function != owned.get())
        owned.reset(function);
    if (read && function != nullptr)
        Fuzz::ExerciseFunction(*function);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::CDocumentInput input(data, size, "function", 2);
    if (!input.loaded)
        return 0;
    const bool partial = (input.choice & 16) != 0;
    Serialization::CXmlDataObject& document = input.document;
    switch ((input.choice & 3) % 3)
    {
    case 0:
        Rebuild<Math::IConstant>(document, partial);
        break;
    case 1:
        Rebuild<Math::IFunction>(document, partial);
        break;
    case 2:
        Rebuild<Math::IBinaryFunction>(document, partial);
        break;
    }
    return 0;
}
