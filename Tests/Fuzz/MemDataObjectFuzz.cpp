// Memory data objects read from a document ("ids" and "data", nested objects
// inside): the read itself over a complete or partial stream, every typed read of
// the result, the deep copy, the export into another stream, and the stored form,
// which must read back to an object that stores the same way.
//
// Input: one byte of choices (bits 0-1 the value layout, bit 2 a partial view,
// bit 3 read the root level instead of "state"), then the document text.

#include "Serialization/CMemDataObject.h"
#include "Serialization/CXmlDataObject.h"
#include "Tests/DataModel/PartialStreamView.h"
#include "Tests/Fuzz/FuzzSupport.h"

#include <cstdint>
#include <string>
#include <vector>

using namespace Corvel;
using Serialization::CMemDataObject;
using Serialization::CXmlDataObject;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::CDocumentInput input(data, size, "Root", 0);
    if (!input.loaded)
        return 0;
    const std::int32_t mode = input.mode;
    const bool partial = (input.choice & 4) != 0;
    const bool rootLevel = (input.choice & 8) != 0;
    const std::string& text = input.text;
    Serialization::CXmlDataObject& document = input.document;

    CMemDataObject object;
    object.WriteInt32("old", 1);
    object.WriteString("title", "kept");
    const Test::CPartialStreamView view(document, partial);
    if (rootLevel)
        object.DeSerialize(view);
    else
        view.ReadObject("state", object);

    const std::vector<std::string> names = Fuzz::NamesInDocument(text);
    Fuzz::Walk(object, names, 3);

    const CMemDataObject copy(object);
    Serialization::CMemDataObjectWriter writer(&object);
    Fuzz::WriteDocument(writer, mode);

    // Reading the stored form back and storing again gives the same values (their order
    // in "data" follows the object's hashing, not its form).
    bool written = false;
    const std::string first = Fuzz::WriteDocument(object, mode, &written);
    if (written)
    {
        CXmlDataObject stored("state", mode);
        Fuzz::Check(stored.LoadFromString(first.c_str()), "a stored memory object loads");
        CMemDataObject reread;
        Fuzz::Check(reread.DeSerialize(stored), "a stored memory object reads back");
        const std::string canonical = Fuzz::CanonicalXml(first);
        Fuzz::CheckSame(canonical, Fuzz::CanonicalXml(Fuzz::WriteDocument(reread, mode)),
                        "a memory object read back stores the same");
        Fuzz::CheckSame(canonical, Fuzz::CanonicalXml(Fuzz::WriteDocument(copy, mode)), "a copy stores as the original");
    }

    // Memory to memory, as nested states are kept.
    CMemDataObject carrier;
    if (object.Serialize(carrier))
    {
        CMemDataObject back;
        back.DeSerialize(carrier);
    }
    for (const std::string& name : names)
        object.Remove(name.c_str());
    object.Clear();
    return 0;
}
