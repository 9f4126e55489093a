#pragma once

#include <string>

#include <angelscript.h>

namespace tinyxml2 {
class XMLDocument;
class XMLNode;
} // namespace tinyxml2

BEGIN_AS_NAMESPACE
class CScriptArray;
class CScriptDictionary;
END_AS_NAMESPACE

namespace Corvel::AngelScriptEngine {

using asIScriptEngine = AS_NAMESPACE_QUALIFIER asIScriptEngine;

enum XmlNodeType : int
{
    kXmlElement = 0,
    kXmlComment = 1,
    kXmlText = 2,
};

// The script type "XmlNode": a plain tree that scripts build and inspect with the
// dictionary and array operations; the add-on only converts it to and from XML.
// The count is not atomic: a tree belongs to one thread at a time (the thread add-on
// refuses to carry nodes for that reason).
class CASXmlNode
{
public:
    // A new element without name, attributes or children, count 1; null when the
    // engine lacks the dictionary or array<XmlNode@> types.
    static CASXmlNode* Create(asIScriptEngine* engine);

    void AddRef();
    void Release();

    int type = kXmlElement;
    std::string name;
    AS_NAMESPACE_QUALIFIER CScriptDictionary* attributes = nullptr;
    AS_NAMESPACE_QUALIFIER CScriptArray* childNodes = nullptr;
    int refCount = 1;

private:
    CASXmlNode() = default;
    ~CASXmlNode();
};

// Registers the enumeration, the type and the four global functions. The string,
// array and dictionary add-ons must be registered first. Every registration is made;
// the answer is negative when any of them failed, else 0.
int RegisterScriptXmlNode(asIScriptEngine* engine);

// The XML library node as a new tree (count 1 for the caller), or null.
CASXmlNode* XmlNodeFromXML(const tinyxml2::XMLNode* node, asIScriptEngine* engine, int stringTypeId);

// The tree as a new node of the document (not yet linked into it), or null when the
// node gives nothing. A tree that holds itself, or is deeper than the XML library
// reads back, gives null as a whole rather than a truncated document.
tinyxml2::XMLNode* XmlNodeToXML(const CASXmlNode* node, tinyxml2::XMLDocument& document, int stringTypeId,
                                bool sortAttributes);

} // namespace Corvel::AngelScriptEngine
