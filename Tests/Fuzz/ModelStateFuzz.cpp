// Model states read from documents: parameters, curves and surfaces rebuilt by
// class, strings, custom property values, collection counts, nested group and
// metadata states. A state read is copied, stored and read back (it must store
// the same way), and applied to a small model, whose captured state must then
// read and store cleanly too.
//
// Input: one byte of choices (bits 0-1 the value layout, bit 2 a partial view,
// bit 3 apply to the model), then the document text.

#include "AppEngine/CModelState.h"
#include "Serialization/CXmlDataObject.h"
#include "Tests/DataModel/PartialStreamView.h"
#include "Tests/Fuzz/FuzzModel.h"
#include "Tests/Fuzz/FuzzSupport.h"

#include <cstdint>
#include <string>

using namespace Corvel;
using AppEngine::CModelState;

namespace {

void ExpectStableStoredForm(const CModelState& state, std::int32_t mode)
{
    bool written = false;
    const std::string first = Fuzz::WriteDocument(state, mode, &written);
    if (!written)
        return;
    Serialization::CXmlDataObject stored("state", mode);
    Fuzz::Check(stored.LoadFromString(first.c_str()), "a stored state loads");
    CModelState reread;
    Fuzz::Check(reread.DeSerialize(stored), "a stored state reads back");
    Fuzz::CheckSame(first, Fuzz::WriteDocument(reread, mode), "a state read back stores the same");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::CDocumentInput input(data, size, "state", 0);
    if (!input.loaded)
        return 0;
    const std::int32_t mode = input.mode;
    const bool partial = (input.choice & 4) != 0;
    const bool apply = (input.choice & 8) != 0;
    Serialization::CXmlDataObject& document = input.document;

    CModelState state;
    const Test::CPartialStreamView view(document, partial);
    if (!state.DeSerialize(view))
        return 0;

    const CModelState copy(state);
    CModelState assigned;
    assigned = copy;
    ExpectStableStoredForm(state, mode);

    if (apply)
    {
        Fuzz::CFuzzModel model;
        state.ApplyTo(model.Objects());
        CModelState captured;
        captured.CaptureFrom(model.Objects(), nullptr, false);
        ExpectStableStoredForm(captured, mode);
    }
    return 0;
}
