#include "Serialization/CXmlNameIndex.h"

#include <tinyxml2.h>

#include <cstring>
#include <new>

namespace Corvel::Serialization {

namespace {

// Walks this short cost less than a table; most elements of a state document
// hold a handful of values and never get one.
constexpr int kWalkBeforeIndexing = 16;

const char* TagOf(const tinyxml2::XMLElement* element)
{
    return element->Value();
}

const char* NameAttributeOf(const tinyxml2::XMLElement* element)
{
    return element->Attribute("name");
}

bool SameText(const char* a, const char* b)
{
    return a != nullptr && std::strcmp(a, b) == 0;
}

// tinyxml2 adds an attribute only after walking the element's whole list for the
// name, so n values written to one element cost n squared. Where the name is known
// to be absent and the list's end is known, the index links the new attribute
// itself. An explicit instantiation may name private members; these two open the
// list's head and links and nothing else.
template <typename Tag, typename Tag::Type member>
struct TMemberOpener
{
    friend typename Tag::Type MemberOf(Tag) { return member; }
};

struct CRootAttributeTag
{
    using Type = tinyxml2::XMLAttribute* tinyxml2::XMLElement::*;
    friend Type MemberOf(CRootAttributeTag);
};
template struct TMemberOpener<CRootAttributeTag, &tinyxml2::XMLElement::_rootAttribute>;

struct CNextAttributeTag
{
    using Type = tinyxml2::XMLAttribute* tinyxml2::XMLAttribute::*;
    friend Type MemberOf(CNextAttributeTag);
};
template struct TMemberOpener<CNextAttributeTag, &tinyxml2::XMLAttribute::_next>;

tinyxml2::XMLAttribute* LastAttributeOf(const tinyxml2::XMLElement* element)
{
    const tinyxml2::XMLAttribute* last = nullptr;
    for (const tinyxml2::XMLAttribute* attribute = element->FirstAttribute(); attribute != nullptr;
         attribute = attribute->Next())
        last = attribute;
    return const_cast<tinyxml2::XMLAttribute*>(last);
}

// With the list detached, tinyxml2 makes the attribute as the only one, without a
// walk; the list is put back and the attribute linked behind its last entry.
tinyxml2::XMLAttribute* LinkNewAttribute(tinyxml2::XMLElement* element, tinyxml2::XMLAttribute* last,
                                         const char* name, const char* value)
{
    tinyxml2::XMLAttribute*& root = element->*MemberOf(CRootAttributeTag{});
    tinyxml2::XMLAttribute* const kept = root;
    root = nullptr;
    try
    {
        element->SetAttribute(name, value);
    }
    catch (...)
    {
        root = kept;
        throw;
    }
    tinyxml2::XMLAttribute* added = root;
    if (kept != nullptr)
    {
        root = kept;
        last->*MemberOf(CNextAttributeTag{}) = added;
    }
    return added;
}

} // namespace

CXmlNameIndex::CXmlNameIndex() = default;

CXmlNameIndex::~CXmlNameIndex() = default;

CXmlNameIndex::CElementTables* CXmlNameIndex::TablesOf(const tinyxml2::XMLElement* element)
{
    if (m_Tables.empty())
        return nullptr;
    const auto found = m_Tables.find(element);
    return found != m_Tables.end() ? &found->second : nullptr;
}

CXmlNameIndex::CElementTables* CXmlNameIndex::MakeTablesOf(const tinyxml2::XMLElement* element)
{
    return &m_Tables[element];
}

const tinyxml2::XMLAttribute* CXmlNameIndex::FindAttribute(const tinyxml2::XMLElement* element,
                                                           const char* name)
{
    if (CElementTables* tables = TablesOf(element); tables != nullptr && tables->attributes)
    {
        const auto found = tables->attributes->find(name);
        return found != tables->attributes->end() ? found->second : nullptr;
    }
    int walked = 0;
    for (const tinyxml2::XMLAttribute* attribute = element->FirstAttribute(); attribute != nullptr;
         attribute = attribute->Next())
    {
        if (std::strcmp(attribute->Name(), name) == 0)
            return attribute;
        if (++walked == kWalkBeforeIndexing)
            break;
    }
    if (walked < kWalkBeforeIndexing)
        return nullptr;
    try
    {
        auto table = std::make_unique<AttributeTable>();
        const tinyxml2::XMLAttribute* last = nullptr;
        for (const tinyxml2::XMLAttribute* attribute = element->FirstAttribute(); attribute != nullptr;
             attribute = attribute->Next())
        {
            table->emplace(attribute->Name(), attribute);
            last = attribute;
        }
        const auto found = table->find(name);
        const tinyxml2::XMLAttribute* result = found != table->end() ? found->second : nullptr;
        CElementTables* tables = MakeTablesOf(element);
        tables->attributes = std::move(table);
        tables->lastAttribute = const_cast<tinyxml2::XMLAttribute*>(last);
        return result;
    }
    catch (const std::bad_alloc&)
    {
        return element->FindAttribute(name);
    }
}

tinyxml2::XMLElement* CXmlNameIndex::FindChild(tinyxml2::XMLElement* element, const char* key,
                                               std::unique_ptr<ChildTable> CElementTables::*table,
                                               ChildKey keyOf)
{
    if (CElementTables* tables = TablesOf(element); tables != nullptr && tables->*table)
    {
        const ChildTable& children = *(tables->*table);
        const auto found = children.find(key);
        return found != children.end() ? found->second.first : nullptr;
    }
    int walked = 0;
    for (tinyxml2::XMLElement* child = element->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement())
    {
        if (SameText(keyOf(child), key))
            return child;
        if (++walked == kWalkBeforeIndexing)
            break;
    }
    if (walked < kWalkBeforeIndexing)
        return nullptr;
    try
    {
        auto children = std::make_unique<ChildTable>();
        for (tinyxml2::XMLElement* child = element->FirstChildElement(); child != nullptr;
             child = child->NextSiblingElement())
            ChildAdded(*children, child, keyOf);
        const auto found = children->find(key);
        tinyxml2::XMLElement* result = found != children->end() ? found->second.first : nullptr;
        MakeTablesOf(element)->*table = std::move(children);
        return result;
    }
    catch (const std::bad_alloc&)
    {
        for (tinyxml2::XMLElement* child = element->FirstChildElement(); child != nullptr;
             child = child->NextSiblingElement())
        {
            if (SameText(keyOf(child), key))
                return child;
        }
        return nullptr;
    }
}

tinyxml2::XMLElement* CXmlNameIndex::FindChildByTag(tinyxml2::XMLElement* element, const char* tag)
{
    return FindChild(element, tag, &CElementTables::tags, TagOf);
}

tinyxml2::XMLElement* CXmlNameIndex::FindChildByNameAttribute(tinyxml2::XMLElement* element,
                                                              const char* name)
{
    return FindChild(element, name, &CElementTables::names, NameAttributeOf);
}

// Children are only ever appended, so an existing entry keeps its first match.
void CXmlNameIndex::ChildAdded(ChildTable& table, tinyxml2::XMLElement* child, ChildKey keyOf)
{
    const char* key = keyOf(child);
    if (key == nullptr)
        return;
    const auto entry = table.try_emplace(key, CChildEntry{child, 0}).first;
    ++entry->second.count;
}

bool CXmlNameIndex::ChildLeaving(ChildTable& table, tinyxml2::XMLElement* child, ChildKey keyOf)
{
    const char* key = keyOf(child);
    if (key == nullptr)
        return true;
    const auto entry = table.find(key);
    if (entry == table.end())
        return false;
    if (entry->second.first != child)
    {
        --entry->second.count;
        return true;
    }
    const uint32_t remaining = entry->second.count - 1;
    // The key views the leaving child's own text: the entry goes, and a later
    // duplicate, if any, becomes the first match under its own text.
    table.erase(entry);
    if (remaining == 0)
        return true;
    tinyxml2::XMLElement* next = child->NextSiblingElement();
    while (next != nullptr && !SameText(keyOf(next), key))
        next = next->NextSiblingElement();
    if (next == nullptr)
        return false;
    try
    {
        table.emplace(keyOf(next), CChildEntry{next, remaining});
        return true;
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
}

tinyxml2::XMLAttribute* CXmlNameIndex::LinkAttributeAfter(tinyxml2::XMLElement* element,
                                                          tinyxml2::XMLAttribute* last, const char* name,
                                                          const char* value)
{
    return LinkNewAttribute(element, last, name, value);
}

void CXmlNameIndex::AppendAttribute(tinyxml2::XMLElement* element, const char* name, const char* value)
{
    if (std::strcmp(name, "name") == 0)
        ForgetNameTableOfParent(element);
    CElementTables* tables = TablesOf(element);
    if (tables == nullptr || !tables->attributes)
    {
        // No table: the element holds few attributes, or its table was dropped.
        element->SetAttribute(name, value);
        return;
    }
    if (tables->lastAttribute == nullptr)
        tables->lastAttribute = LastAttributeOf(element);
    tinyxml2::XMLAttribute* added = LinkNewAttribute(element, tables->lastAttribute, name, value);
    AttributeAdded(element, added);
}

void CXmlNameIndex::AttributeAdded(tinyxml2::XMLElement* element, tinyxml2::XMLAttribute* attribute)
{
    CElementTables* tables = TablesOf(element);
    if (tables == nullptr || !tables->attributes)
        return;
    tables->lastAttribute = attribute;
    try
    {
        tables->attributes->emplace(attribute->Name(), attribute);
    }
    catch (const std::bad_alloc&)
    {
        tables->attributes.reset();
        tables->lastAttribute = nullptr;
        DropIfEmpty(element);
    }
}

void CXmlNameIndex::AttributeRemoving(const tinyxml2::XMLElement* element, const char* name)
{
    if (std::strcmp(name, "name") == 0)
        ForgetNameTableOfParent(element);
    CElementTables* tables = TablesOf(element);
    if (tables == nullptr || !tables->attributes)
        return;
    const auto found = tables->attributes->find(name);
    if (found == tables->attributes->end())
        return;
    if (found->second == tables->lastAttribute)
        tables->lastAttribute = nullptr;
    tables->attributes->erase(found);
}

void CXmlNameIndex::AttributesClearing(const tinyxml2::XMLElement* element)
{
    ForgetNameTableOfParent(element);
    if (CElementTables* tables = TablesOf(element))
    {
        tables->attributes.reset();
        tables->lastAttribute = nullptr;
        DropIfEmpty(element);
    }
}

void CXmlNameIndex::ChildAppended(const tinyxml2::XMLElement* element, tinyxml2::XMLElement* child)
{
    CElementTables* tables = TablesOf(element);
    if (tables == nullptr)
        return;
    try
    {
        if (tables->tags)
            ChildAdded(*tables->tags, child, TagOf);
    }
    catch (const std::bad_alloc&)
    {
        tables->tags.reset();
    }
    try
    {
        if (tables->names)
            ChildAdded(*tables->names, child, NameAttributeOf);
    }
    catch (const std::bad_alloc&)
    {
        tables->names.reset();
    }
    DropIfEmpty(element);
}

void CXmlNameIndex::ChildRemoving(const tinyxml2::XMLElement* element, tinyxml2::XMLElement* child)
{
    if (CElementTables* tables = TablesOf(element))
    {
        if (tables->tags && !ChildLeaving(*tables->tags, child, TagOf))
            tables->tags.reset();
        if (tables->names && !ChildLeaving(*tables->names, child, NameAttributeOf))
            tables->names.reset();
        DropIfEmpty(element);
    }
    ForgetSubtree(child);
}

void CXmlNameIndex::ChildrenClearing(const tinyxml2::XMLElement* element)
{
    for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child != nullptr && !m_Tables.empty();
         child = child->NextSiblingElement())
        ForgetSubtree(child);
    if (CElementTables* tables = TablesOf(element))
    {
        tables->tags.reset();
        tables->names.reset();
        DropIfEmpty(element);
    }
}

void CXmlNameIndex::Clear()
{
    m_Tables.clear();
}

// A child's attribute "name" is its key in the parent's table of typed elements.
void CXmlNameIndex::ForgetNameTableOfParent(const tinyxml2::XMLElement* element)
{
    const tinyxml2::XMLNode* parent = element->Parent();
    const tinyxml2::XMLElement* parentElement = parent != nullptr ? parent->ToElement() : nullptr;
    if (parentElement == nullptr)
        return;
    if (CElementTables* tables = TablesOf(parentElement))
    {
        tables->names.reset();
        DropIfEmpty(parentElement);
    }
}

// Tables of elements about to be deleted must go before the memory is reused.
void CXmlNameIndex::ForgetSubtree(const tinyxml2::XMLElement* root)
{
    const tinyxml2::XMLElement* element = root;
    while (element != nullptr && !m_Tables.empty())
    {
        m_Tables.erase(element);
        if (const tinyxml2::XMLElement* child = element->FirstChildElement())
        {
            element = child;
            continue;
        }
        while (element != root && element->NextSiblingElement() == nullptr)
            element = element->Parent()->ToElement();
        if (element == root)
            return;
        element = element->NextSiblingElement();
    }
}

void CXmlNameIndex::DropIfEmpty(const tinyxml2::XMLElement* element)
{
    const auto found = m_Tables.find(element);
    if (found != m_Tables.end() && !found->second.attributes && !found->second.tags && !found->second.names)
        m_Tables.erase(found);
}

} // namespace Corvel::Serialization
