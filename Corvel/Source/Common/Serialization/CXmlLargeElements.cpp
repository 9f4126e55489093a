#include "Serialization/CXmlLargeElements.h"

#include "Serialization/CXmlNameIndex.h"

#include <tinyxml2.h>

#include <cstring>
#include <unordered_set>

namespace Corvel::Serialization {

namespace {

// tinyxml2's classes of characters.
bool IsXmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool IsXmlNameStart(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u >= 128 || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || c == ':' || c == '_';
}

bool IsXmlNameChar(char c)
{
    return IsXmlNameStart(c) || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

// Reads the markup of one text the way tinyxml2 tells its nodes apart, far enough to
// find each start tag's attributes; any surprise stops it.
class CXmlTagReader
{
public:
    CXmlTagReader(std::string_view text) : m_Text(text) {}

    struct CStartTag
    {
        std::string_view name;
        // Each attribute from its name to its closing quote.
        std::vector<std::string_view> attributes;
    };

    // Calls the visitor for every start tag in order; false when the markup surprised it.
    template <class Visitor> bool ReadAll(Visitor&& visit)
    {
        std::size_t at = 0;
        CStartTag tag;
        while (at < m_Text.size())
        {
            const std::size_t open = m_Text.find('<', at);
            if (open == std::string_view::npos)
                return true;
            const std::string_view rest = m_Text.substr(open);
            if (rest.rfind("<?", 0) == 0)
                at = Past(open, "?>");
            else if (rest.rfind("<!--", 0) == 0)
                at = Past(open, "-->");
            else if (rest.rfind("<![CDATA[", 0) == 0)
                at = Past(open, "]]>");
            else if (rest.rfind("<!", 0) == 0 || rest.rfind("</", 0) == 0)
                at = Past(open, ">");
            else
            {
                at = ReadStartTag(open + 1, tag);
                if (at != std::string_view::npos)
                    visit(tag);
            }
            if (at == std::string_view::npos)
                return false;
        }
        return true;
    }

private:
    std::size_t Past(std::size_t from, std::string_view end) const
    {
        const std::size_t found = m_Text.find(end, from + 1);
        return found == std::string_view::npos ? found : found + end.size();
    }

    std::size_t SkipSpace(std::size_t at) const
    {
        while (at < m_Text.size() && IsXmlSpace(m_Text[at]))
            ++at;
        return at;
    }

    std::size_t ReadName(std::size_t at) const
    {
        if (at >= m_Text.size() || !IsXmlNameStart(m_Text[at]))
            return std::string_view::npos;
        while (at < m_Text.size() && IsXmlNameChar(m_Text[at]))
            ++at;
        return at;
    }

    // From just after the '<' to just after the tag's '>'.
    std::size_t ReadStartTag(std::size_t at, CStartTag& tag) const
    {
        const std::size_t nameEnd = ReadName(at);
        if (nameEnd == std::string_view::npos)
            return nameEnd;
        tag.name = m_Text.substr(at, nameEnd - at);
        tag.attributes.clear();
        at = nameEnd;
        for (;;)
        {
            at = SkipSpace(at);
            if (at >= m_Text.size())
                return std::string_view::npos;
            if (m_Text[at] == '>')
                return at + 1;
            if (m_Text.compare(at, 2, "/>") == 0)
                return at + 2;
            const std::size_t begin = at;
            at = ReadName(at);
            if (at == std::string_view::npos)
                return at;
            at = SkipSpace(at);
            if (at >= m_Text.size() || m_Text[at] != '=')
                return std::string_view::npos;
            at = SkipSpace(at + 1);
            if (at >= m_Text.size() || (m_Text[at] != '"' && m_Text[at] != '\''))
                return std::string_view::npos;
            const std::size_t close = m_Text.find(m_Text[at], at + 1);
            if (close == std::string_view::npos)
                return close;
            at = close + 1;
            tag.attributes.push_back(m_Text.substr(begin, at - begin));
        }
    }

    std::string_view m_Text;
};

// The document's elements in document order, the order of their start tags.
template <class Visitor> void VisitElements(tinyxml2::XMLNode* node, Visitor&& visit)
{
    for (tinyxml2::XMLElement* element = node->FirstChildElement(); element != nullptr;
         element = element->NextSiblingElement())
    {
        if (!visit(element))
            return;
        VisitElements(element, visit);
    }
}

} // namespace

bool CXmlLargeElements::Split(const char* text, std::size_t length)
{
    m_Text.clear();
    m_Elements.clear();
    m_StartTags = 0;
    if (text == nullptr)
        return false;
    if (length == static_cast<std::size_t>(-1))
        length = std::strlen(text);
    const std::string_view whole(text, length);
    // tinyxml2 stops at a NUL inside the given length; such texts are left to it.
    if (whole.find('\0') != std::string_view::npos)
        return false;

    std::size_t copied = 0;
    bool large = false;
    CXmlTagReader reader(whole);
    const bool read = reader.ReadAll(
        [&](const CXmlTagReader::CStartTag& tag)
        {
            const std::size_t ordinal = m_StartTags++;
            if (tag.attributes.size() <= kAttributesKept)
                return;
            large = true;
            CLargeElement element{ordinal, tag.name, {}};
            for (std::size_t first = kAttributesKept; first < tag.attributes.size(); first += kAttributesKept)
            {
                const std::size_t last = std::min(first + kAttributesKept, tag.attributes.size()) - 1;
                const char* begin = tag.attributes[first].data();
                const char* end = tag.attributes[last].data() + tag.attributes[last].size();
                element.groups.emplace_back(begin, static_cast<std::size_t>(end - begin));
            }
            // The kept text ends with the last kept attribute and goes on after the last one.
            const char* cutBegin =
                tag.attributes[kAttributesKept - 1].data() + tag.attributes[kAttributesKept - 1].size();
            const std::string_view& lastAttribute = tag.attributes.back();
            const char* cutEnd = lastAttribute.data() + lastAttribute.size();
            m_Text.append(text + copied, static_cast<std::size_t>(cutBegin - text) - copied);
            copied = static_cast<std::size_t>(cutEnd - text);
            m_Elements.push_back(std::move(element));
        });
    if (!read || !large)
    {
        m_Text.clear();
        m_Elements.clear();
        return false;
    }
    m_Text.append(text + copied, length - copied);
    return true;
}

CXmlLargeElements::ERestore CXmlLargeElements::Restore(tinyxml2::XMLDocument& document) const
{
    std::vector<tinyxml2::XMLElement*> elements;
    elements.reserve(m_Elements.size());
    std::size_t ordinal = 0;
    auto next = m_Elements.begin();
    VisitElements(&document,
                  [&](tinyxml2::XMLElement* element)
                  {
                      if (next != m_Elements.end() && next->ordinal == ordinal)
                      {
                          elements.push_back(element);
                          ++next;
                      }
                      ++ordinal;
                      return true;
                  });
    if (ordinal != m_StartTags || elements.size() != m_Elements.size())
        return ERestore::kMismatch;
    for (std::size_t index = 0; index < elements.size(); ++index)
    {
        if (m_Elements[index].name != elements[index]->Name())
            return ERestore::kMismatch;
    }

    tinyxml2::XMLDocument group(document.ProcessEntities(), document.WhitespaceMode());
    std::string groupText;
    for (std::size_t index = 0; index < elements.size(); ++index)
    {
        tinyxml2::XMLElement* element = elements[index];
        std::unordered_set<std::string_view> names;
        tinyxml2::XMLAttribute* last = nullptr;
        for (const tinyxml2::XMLAttribute* attribute = element->FirstAttribute(); attribute != nullptr;
             attribute = attribute->Next())
        {
            names.insert(attribute->Name());
            last = const_cast<tinyxml2::XMLAttribute*>(attribute);
        }
        for (const std::string_view& attributes : m_Elements[index].groups)
        {
            groupText.assign("<g ");
            groupText.append(attributes);
            groupText.append("/>");
            if (group.Parse(groupText.data(), groupText.size()) != tinyxml2::XML_SUCCESS ||
                group.FirstChildElement() == nullptr)
                return ERestore::kInvalid;
            for (const tinyxml2::XMLAttribute* attribute = group.FirstChildElement()->FirstAttribute();
                 attribute != nullptr; attribute = attribute->Next())
            {
                if (names.count(attribute->Name()) != 0)
                    return ERestore::kInvalid;
                last =
                    CXmlNameIndex::LinkAttributeAfter(element, last, attribute->Name(), attribute->Value());
                names.insert(last->Name());
            }
        }
    }
    return ERestore::kRestored;
}

} // namespace Corvel::Serialization
