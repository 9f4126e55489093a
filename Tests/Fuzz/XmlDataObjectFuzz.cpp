// XML documents as value streams: loading, every typed read of every name the
// document shows (nested objects too), attribute sets, the deep copy, and writing
// the values read into a new document that must load back to the same values.
//
// Input: one byte of choices (bits 0-1 the value layout, bit 2 a partial view),
// then the document text.

#include "Core/CNamedAttributes.h"
#include "Serialization/CNamedAttributesDeSerializer.h"
#include "Serialization/CXmlDataObject.h"
#include "Tests/DataModel/PartialStreamView.h"
#include "Tests/Fuzz/FuzzSupport.h"

#include <tinyxml2.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace Corvel;
using Serialization::CXmlDataObject;

namespace {

// What the first read gave, written again under the same name in a new document.
void RewriteAndCompare(const CXmlDataObject& source, std::int32_t mode, const std::vector<std::string>& names)
{
    CXmlDataObject target("Root", mode);
    std::vector<std::pair<std::string, std::string>> texts;
    std::vector<std::pair<std::string, std::string>> blobs;
    for (const std::string& name : names)
    {
        char* text = nullptr;
        if (source.ReadString(name.c_str(), text))
        {
            const std::string value = text != nullptr ? text : "";
            delete[] text;
            // A value is written once: a second write of the name would replace it.
            if (target.WriteString(name.c_str(), value.c_str()))
                texts.emplace_back(name, value);
            continue;
        }
        void* data = nullptr;
        std::uint64_t size = 0;
        if (source.ReadData64(name.c_str(), data, size))
        {
            const std::string bytes(static_cast<const char*>(data), size);
            delete[] static_cast<char*>(data);
            if (target.WriteData(name.c_str(), bytes.data(), bytes.size()))
                blobs.emplace_back(name, bytes);
        }
    }
    const std::string saved = Fuzz::SaveText(target);
    CXmlDataObject reloaded("Root", mode);
    Fuzz::Check(reloaded.LoadFromString(saved.c_str()), "a written document loads back");
    for (const auto& [name, value] : texts)
    {
        char* text = nullptr;
        Fuzz::Check(reloaded.ReadString(name.c_str(), text), "a written text reads back");
        const std::string back = text != nullptr ? text : "";
        delete[] text;
        Fuzz::Check(back == value, "a written text reads back unchanged");
    }
    for (const auto& [name, bytes] : blobs)
    {
        void* data = nullptr;
        std::uint64_t size = 0;
        Fuzz::Check(reloaded.ReadData64(name.c_str(), data, size), "written bytes read back");
        const std::string back(static_cast<const char*>(data), size);
        delete[] static_cast<char*>(data);
        Fuzz::Check(back == bytes, "written bytes read back unchanged");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::CDocumentInput input(data, size, "Root", 0);
    // Elements with many attributes load by a road of their own: a text loads exactly
    // when tinyxml2 parses it whole.
    tinyxml2::XMLDocument plain(true, tinyxml2::PRESERVE_WHITESPACE);
    const bool plainLoaded = plain.Parse(input.text.data(), input.text.size()) == tinyxml2::XML_SUCCESS &&
                             plain.FirstChildElement() != nullptr;
    Fuzz::Check(plainLoaded == input.loaded, "a text loads exactly when tinyxml2 parses it");
    if (!input.loaded)
        return 0;
    const std::int32_t mode = input.mode;
    const bool partial = (input.choice & 4) != 0;
    const std::string& text = input.text;
    Serialization::CXmlDataObject& document = input.document;
    const std::vector<std::string> names = Fuzz::NamesInDocument(text);

    const Test::CPartialStreamView view(document, partial);
    Fuzz::Walk(view, names, 4);
    for (const std::string& name : names)
        document.HasValue(name.c_str());

    Containers::CNamedAttributes attributes;
    attributes.SetValue("kept", "1");
    Serialization::CNamedAttributesDeSerializer attributesReader(&attributes);
    attributesReader.DeSerialize(view);
    for (const std::string& name : names)
    {
        Serialization::CNamedAttributesDeSerializer nestedReader(&attributes);
        view.ReadObject(name.c_str(), nestedReader);
    }

    const CXmlDataObject copy(document);
    Fuzz::CheckSame(Fuzz::SaveText(document), Fuzz::SaveText(copy), "a copy saves as the original");

    RewriteAndCompare(document, mode, names);

    for (const std::string& name : names)
        document.Remove(name.c_str());
    Fuzz::SaveText(document);
    return 0;
}
