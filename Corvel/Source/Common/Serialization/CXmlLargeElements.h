#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tinyxml2 {
class XMLDocument;
}

namespace Corvel::Serialization {

// tinyxml2 checks each attribute it parses against all earlier ones of its element, so
// an element with n attributes (a list of n values in attribute mode) costs n squared to
// load. Before a text is parsed, the attributes of its large elements beyond the first
// few are taken out; once tinyxml2 has parsed the rest, they are parsed in small groups
// by tinyxml2 itself and linked back in order, with duplicates found through a table.
class CXmlLargeElements
{
public:
    // Attributes an element keeps in the text, and the size of each group parsed apart.
    static constexpr std::size_t kAttributesKept = 64;

    // False when the text has no large element or when its markup is not plain enough
    // to split safely; it is then parsed as it is.
    bool Split(const char* text, std::size_t length);
    // The text to parse, without the attributes taken out.
    const std::string& GetText() const { return m_Text; }

    enum class ERestore
    {
        kRestored,
        // An attribute taken out is malformed or repeats an earlier name: the text does
        // not load, as tinyxml2 would refuse it.
        kInvalid,
        // The parsed elements do not match the split text's tags: parse the original.
        kMismatch,
    };
    // Links the attributes taken out back into the document parsed from GetText.
    ERestore Restore(tinyxml2::XMLDocument& document) const;

private:
    struct CLargeElement
    {
        std::size_t ordinal; // among the text's start tags, in document order
        std::string_view name;
        std::vector<std::string_view> groups; // attribute texts, each of at most kAttributesKept
    };

    std::string m_Text;
    std::size_t m_StartTags = 0;
    std::vector<CLargeElement> m_Elements;
};

} // namespace Corvel::Serialization
