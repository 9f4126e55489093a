#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>

namespace tinyxml2 {
class XMLAttribute;
class XMLElement;
}

namespace Corvel::Serialization {

// Lookup tables over the names on the elements of one document, so that reading
// a large element value by value costs constant time per value, where a walk over
// its attributes or children would make a list of n items cost n squared.
// A table is built lazily, per element and per kind of name, once a walk on that
// element runs long; it keeps the first match in document order, as the walk
// finds it. The streams report every change they make so that the tables stay
// exact; a table that cannot be kept (memory runs out) is dropped, and lookups
// fall back to the walk.
class CXmlNameIndex
{
public:
    CXmlNameIndex();
    ~CXmlNameIndex();
    CXmlNameIndex(const CXmlNameIndex&) = delete;
    CXmlNameIndex& operator=(const CXmlNameIndex&) = delete;

    const tinyxml2::XMLAttribute* FindAttribute(const tinyxml2::XMLElement* element, const char* name);
    // The first child element with that tag.
    tinyxml2::XMLElement* FindChildByTag(tinyxml2::XMLElement* element, const char* tag);
    // The first child element whose attribute "name" has that value.
    tinyxml2::XMLElement* FindChildByNameAttribute(tinyxml2::XMLElement* element, const char* name);

    // Appends an attribute the element does not hold yet. On an element with a
    // table this costs constant time, where tinyxml2 walks the whole list first.
    void AppendAttribute(tinyxml2::XMLElement* element, const char* name, const char* value);

    // Links a new attribute behind last, the element's last attribute (null when it has
    // none), without tinyxml2's walk over the list; the caller knows the name is absent.
    // For documents no index has seen yet.
    static tinyxml2::XMLAttribute* LinkAttributeAfter(tinyxml2::XMLElement* element, tinyxml2::XMLAttribute* last,
                                                      const char* name, const char* value);

    // Changes made to the document, reported by whoever makes them.
    void AttributeRemoving(const tinyxml2::XMLElement* element, const char* name);
    void AttributesClearing(const tinyxml2::XMLElement* element);
    void ChildAppended(const tinyxml2::XMLElement* element, tinyxml2::XMLElement* child);
    void ChildRemoving(const tinyxml2::XMLElement* element, tinyxml2::XMLElement* child);
    void ChildrenClearing(const tinyxml2::XMLElement* element);
    // The whole document was cleared.
    void Clear();

private:
    struct CChildEntry
    {
        tinyxml2::XMLElement* first;
        uint32_t count;
    };
    // Keys view the names held by the document's own nodes, which outlive the entries.
    using AttributeTable = std::unordered_map<std::string_view, const tinyxml2::XMLAttribute*>;
    using ChildTable = std::unordered_map<std::string_view, CChildEntry>;
    using ChildKey = const char* (*)(const tinyxml2::XMLElement*);
    struct CElementTables
    {
        std::unique_ptr<AttributeTable> attributes;
        // The element's last attribute while the attribute table exists; null when unknown.
        tinyxml2::XMLAttribute* lastAttribute = nullptr;
        std::unique_ptr<ChildTable> tags;
        std::unique_ptr<ChildTable> names;
    };

    CElementTables* TablesOf(const tinyxml2::XMLElement* element);
    CElementTables* MakeTablesOf(const tinyxml2::XMLElement* element);
    tinyxml2::XMLElement* FindChild(tinyxml2::XMLElement* element, const char* key,
                                    std::unique_ptr<ChildTable> CElementTables::*table, ChildKey keyOf);
    void AttributeAdded(tinyxml2::XMLElement* element, tinyxml2::XMLAttribute* attribute);
    void ChildAdded(ChildTable& table, tinyxml2::XMLElement* child, ChildKey keyOf);
    // False when the table could not be kept and must be dropped.
    bool ChildLeaving(ChildTable& table, tinyxml2::XMLElement* child, ChildKey keyOf);
    void ForgetNameTableOfParent(const tinyxml2::XMLElement* element);
    void ForgetSubtree(const tinyxml2::XMLElement* root);
    void DropIfEmpty(const tinyxml2::XMLElement* element);

    std::unordered_map<const tinyxml2::XMLElement*, CElementTables> m_Tables;
};

} // namespace Corvel::Serialization
