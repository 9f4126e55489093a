#pragma once

#include "Serialization/CXmlBaseDataObject.h"
#include "Serialization/CXmlNameIndex.h"

#include <tinyxml2.h>

#include <cstddef>
#include <cstdint>

namespace Corvel::Serialization {

// Owns the document and its name index, so that both exist before the stream
// part points into them.
class CXmlDocHolder
{
protected:
    CXmlDocHolder();

    // Clears the document and forgets every table built over it.
    void ClearDocument();

    tinyxml2::XMLDocument m_Document;
    CXmlNameIndex m_NameIndex;
};

// An XML document used as a stream of named values, loaded from and saved to text
// or a file. Reads and writes address the root element, whatever its tag.
class CXmlDataObject : private CXmlDocHolder, public CXmlBaseDataObject
{
public:
    explicit CXmlDataObject(const char* rootName, int32_t mode = 0);
    // An independent deep copy of the document, node by node; it saves as the
    // source does. Its name index starts empty and fills as it is read.
    CXmlDataObject(const CXmlDataObject& source);
    CXmlDataObject& operator=(const CXmlDataObject&) = delete;
    ~CXmlDataObject() override;

    // Compact text, declaration included, as a new[] buffer the caller frees.
    bool SaveToString(char*& text) const;
    // A length of (size_t)-1 reads up to the terminating NUL. True when the text
    // parsed and holds a root element, which becomes the current element.
    bool LoadFromString(const char* text, std::size_t length = static_cast<std::size_t>(-1));
    bool LoadFile(const char* path);
    // Indented text.
    bool SaveFile(const char* path);
};

} // namespace Corvel::Serialization
