/*
 * Converts between XML and a reference-counted node tree that scripts own and edit. Parsing loads
 * the text into a temporary tinyxml2 document and copies it recursively into nodes; writing builds
 * such a document from the nodes and prints it to a string or a file. The parse and write
 * functions take their engine from the active context and return null or false when there is none.
 * Attribute values pass through dictionaries under the engine's string type id, which is looked up
 * per call and handed down the recursion. Registration also marks the type as unfit for thread
 * messages.
 */
#include "AppEngineAngelScript/ScriptXmlNode.h"

#include <algorithm>
#include <cstddef>
#include <unordered_set>

#include <angelscript/scriptarray.h>
#include <angelscript/scriptdictionary.h>
#include <tinyxml2.h>

#include "AppEngineAngelScript/ScriptMethodBinding.h"
#include "AppEngineAngelScript/ScriptPathPolicy.h"
#include "AppEngineAngelScript/ScriptThreadMessageGuard.h"

namespace Corvel::AngelScriptEngine {

namespace {

using AS_NAMESPACE_QUALIFIER asIScriptContext;
using AS_NAMESPACE_QUALIFIER asIScriptGeneric;
using AS_NAMESPACE_QUALIFIER CScriptArray;
using AS_NAMESPACE_QUALIFIER CScriptDictionary;

const char* const kChildArrayDecl = "array<XmlNode@>";

int StringTypeId(asIScriptEngine* engine)
{
    return engine->GetTypeIdByDecl("string");
}

// Uses the generic calling convention because Create needs the engine, which the generic object
// supplies. The new node's count of 1 passes to the script's handle; a failed Create gives the
// script a null handle.
void XmlNodeFactory(asIScriptGeneric* generic)
{
    CASXmlNode* node = CASXmlNode::Create(generic->GetEngine());
    *static_cast<CASXmlNode**>(generic->GetAddressOfReturnLocation()) = node;
}

asIScriptEngine* ActiveEngine()
{
    asIScriptContext* context = AS_NAMESPACE_QUALIFIER asGetActiveContext();
    return context != nullptr ? context->GetEngine() : nullptr;
}

CASXmlNode* XmlParse(const std::string& text)
{
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    if (document.Parse(text.c_str(), text.size()) != tinyxml2::XML_SUCCESS)
        return nullptr;
    asIScriptEngine* engine = ActiveEngine();
    if (engine == nullptr)
        return nullptr;
    // Taking the first element skips a declaration or comment ahead of the root, so those do not
    // appear in the tree. The nodes hold copies of the strings and outlive the document.
    return XmlNodeFromXML(document.FirstChildElement(), engine, StringTypeId(engine));
}

CASXmlNode* XmlParseFile(const std::string& file)
{
    // The path policy is kept per engine, so the engine comes first here.
    asIScriptEngine* engine = ActiveEngine();
    if (engine == nullptr)
        return nullptr;
    std::string resolved;
    if (!ResolveScriptPath(*engine, file, resolved))
        return nullptr;
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    if (document.LoadFile(resolved.c_str()) != tinyxml2::XML_SUCCESS)
        return nullptr;
    return XmlNodeFromXML(document.FirstChildElement(), engine, StringTypeId(engine));
}

// Converts the tree into a fresh document: the declaration, then the root.
bool BuildDocument(const CASXmlNode& xml, tinyxml2::XMLDocument& document, asIScriptEngine& engine,
                   bool sortAttributes)
{
    // Converted before anything is linked, so a refused tree does not leave a lone declaration in
    // the document.
    tinyxml2::XMLNode* root = XmlNodeToXML(&xml, document, StringTypeId(&engine), sortAttributes);
    if (root == nullptr)
        return false;
    document.InsertEndChild(document.NewDeclaration());
    document.InsertEndChild(root);
    return true;
}

bool XmlWriteFile(const CASXmlNode& xml, const std::string& file, bool sortAttributes)
{
    asIScriptEngine* engine = ActiveEngine();
    if (engine == nullptr)
        return false;
    std::string resolved;
    if (!ResolveScriptPath(*engine, file, resolved))
        return false;
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    // Built in full before the file is opened, so a tree that cannot be converted leaves an
    // existing file as it was.
    if (!BuildDocument(xml, document, *engine, sortAttributes))
        return false;
    return document.SaveFile(resolved.c_str(), false) == tinyxml2::XML_SUCCESS;
}

bool XmlWrite(const CASXmlNode& xml, std::string& str, bool sortAttributes)
{
    asIScriptEngine* engine = ActiveEngine();
    if (engine == nullptr)
        return false;
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    if (!BuildDocument(xml, document, *engine, sortAttributes))
        return false;
    // With no file given, the printer collects the text in memory; false asks for indented rather
    // than compact output. The caller's string is assigned only after a successful build.
    tinyxml2::XMLPrinter printer(nullptr, false);
    document.Print(&printer);
    // The printer's size counts the terminating zero.
    str.assign(printer.CStr(), static_cast<std::size_t>(printer.CStrSize() > 0 ? printer.CStrSize() - 1 : 0));
    return true;
}

void WriteAttributes(const CASXmlNode& node, tinyxml2::XMLElement& element, int stringTypeId,
                     bool sortAttributes)
{
    const CScriptDictionary* attributes = node.attributes;
    if (attributes == nullptr)
        return;
    // Only string values under a non-empty key become attributes; numbers, bools and
    // objects are left out.
    std::string value;
    if (sortAttributes)
    {
        // GetKeys hands over a new array, which is released below. Sorting makes the output
        // independent of the dictionary's own order; keys compare as text, so b, a2, a10 are
        // written as a10, a2, b.
        CScriptArray* keys = attributes->GetKeys();
        if (keys == nullptr)
            return;
        keys->SortAsc();
        for (AS_NAMESPACE_QUALIFIER asUINT i = 0; i < keys->GetSize(); ++i)
        {
            const std::string& key = *static_cast<const std::string*>(keys->At(i));
            // Get answers false when the stored value is not a string; value may then still hold
            // the previous attribute's text and must not be written.
            if (!key.empty() && attributes->Get(key, &value, stringTypeId))
                element.SetAttribute(key.c_str(), value.c_str());
        }
        keys->Release();
        return;
    }
    for (auto it = attributes->begin(); it != attributes->end(); ++it)
        if (!it.GetKey().empty() && it.GetValue(&value, stringTypeId))
            element.SetAttribute(it.GetKey().c_str(), value.c_str());
}

// Ancestors guards against a node that holds itself: such a tree is never freed and
// must not be written as if it were finite.
tinyxml2::XMLNode* ToXML(const CASXmlNode* node, tinyxml2::XMLDocument& document, int stringTypeId,
                         bool sortAttributes, std::unordered_set<const CASXmlNode*>& ancestors, bool& cyclic)
{
    if (node == nullptr)
        return nullptr;
    switch (node->type)
    {
    // Text and comments carry their content in name; attributes and children they may have are not
    // written.
    case kXmlText:
        return document.NewText(node->name.c_str());
    case kXmlComment:
        return document.NewComment(node->name.c_str());
    case kXmlElement:
        break;
    default:
        // Scripts can store other numbers in type. Such a node is skipped by its parent, and as
        // the root it makes the write fail.
        return nullptr;
    }
    tinyxml2::XMLElement* element = document.NewElement(node->name.c_str());
    WriteAttributes(*node, *element, stringTypeId, sortAttributes);
    const CScriptArray* children = node->childNodes;
    if (children == nullptr)
        return element;
    // Holds the path from the root to this node, not every node seen. If A lists B twice, B is
    // written twice; if B in turn holds A, A is found in the set and the tree counts as cyclic.
    ancestors.insert(node);
    for (AS_NAMESPACE_QUALIFIER asUINT i = 0; i < children->GetSize() && !cyclic; ++i)
    {
        const CASXmlNode* child = *static_cast<CASXmlNode* const*>(children->At(i));
        if (child == nullptr)
            continue;
        if (ancestors.count(child) != 0)
        {
            cyclic = true;
            break;
        }
        // A partly built child is linked even after a cycle was found, so a single DeleteNode on
        // the top node in XmlNodeToXML frees the whole result.
        if (tinyxml2::XMLNode* converted =
                ToXML(child, document, stringTypeId, sortAttributes, ancestors, cyclic))
            element->InsertEndChild(converted);
    }
    ancestors.erase(node);
    return element;
}

} // namespace

// Creates both containers before the node, so a node never starts with a null one, and the node
// takes over the reference each was created with.
CASXmlNode* CASXmlNode::Create(asIScriptEngine* engine)
{
    if (engine == nullptr)
        return nullptr;
    AS_NAMESPACE_QUALIFIER asITypeInfo* arrayType = engine->GetTypeInfoByDecl(kChildArrayDecl);
    if (arrayType == nullptr)
        return nullptr;
    CScriptDictionary* attributes = CScriptDictionary::Create(engine);
    CScriptArray* children = CScriptArray::Create(arrayType);
    if (attributes == nullptr || children == nullptr)
    {
        if (attributes != nullptr)
            attributes->Release();
        if (children != nullptr)
            children->Release();
        return nullptr;
    }
    auto* node = new CASXmlNode();
    node->attributes = attributes;
    node->childNodes = children;
    return node;
}

// Releasing the child array drops its handles, which frees the subtree recursively, except for
// nodes that are still held elsewhere.
CASXmlNode::~CASXmlNode()
{
    if (attributes != nullptr)
        attributes->Release();
    if (childNodes != nullptr)
        childNodes->Release();
}

void CASXmlNode::AddRef()
{
    ++refCount;
}

void CASXmlNode::Release()
{
    if (--refCount == 0)
        delete this;
}

// Calls itself for each child and returns a node the caller must release. Value is the tag name
// for an element and the content for text or a comment, so name serves both uses.
CASXmlNode* XmlNodeFromXML(const tinyxml2::XMLNode* xmlNode, asIScriptEngine* engine, int stringTypeId)
{
    if (xmlNode == nullptr)
        return nullptr;
    CASXmlNode* node = CASXmlNode::Create(engine);
    if (node == nullptr)
        return nullptr;
    const char* value = xmlNode->Value();
    node->name = value != nullptr ? value : "";
    if (xmlNode->ToComment() != nullptr)
    {
        node->type = kXmlComment;
        return node;
    }
    if (xmlNode->ToText() != nullptr)
    {
        node->type = kXmlText;
        return node;
    }
    node->type = kXmlElement;
    const tinyxml2::XMLElement* element = xmlNode->ToElement();
    if (element == nullptr)
        return node; // a declaration or unknown construct: named by its text only
    for (const tinyxml2::XMLAttribute* attribute = element->FirstAttribute(); attribute != nullptr;
         attribute = attribute->Next())
    {
        std::string text = attribute->Value();
        // The dictionary stores its own copy of the string, so the local may go out of scope.
        node->attributes->Set(attribute->Name(), &text, stringTypeId);
    }
    for (const tinyxml2::XMLNode* child = element->FirstChild(); child != nullptr;
         child = child->NextSibling())
    {
        CASXmlNode* converted = XmlNodeFromXML(child, engine, stringTypeId);
        if (converted == nullptr)
            continue;
        node->childNodes->InsertLast(&converted); // the array takes its own reference
        // Drops the creation reference: the count went from 1 to 2 on insertion and returns to 1,
        // owned by the array.
        converted->Release();
    }
    return node;
}

tinyxml2::XMLNode* XmlNodeToXML(const CASXmlNode* node, tinyxml2::XMLDocument& document, int stringTypeId,
                                bool sortAttributes)
{
    std::unordered_set<const CASXmlNode*> ancestors;
    bool cyclic = false;
    tinyxml2::XMLNode* converted = ToXML(node, document, stringTypeId, sortAttributes, ancestors, cyclic);
    if (cyclic && converted != nullptr)
    {
        document.DeleteNode(converted);
        return nullptr;
    }
    return converted;
}

int RegisterScriptXmlNode(asIScriptEngine* engine)
{
    if (engine == nullptr)
        return AS_NAMESPACE_QUALIFIER asINVALID_ARG;
    int result = 0;
    // Keeps the lowest code, so one failure survives later successes: 4, -5, 0 gives -5.
    auto keep = [&result](int r) { result = std::min(result, r); };

    keep(engine->RegisterEnum("XmlNodeType"));
    keep(engine->RegisterEnumValue("XmlNodeType", "kXmlElement", kXmlElement));
    keep(engine->RegisterEnumValue("XmlNodeType", "kXmlComment", kXmlComment));
    keep(engine->RegisterEnumValue("XmlNodeType", "kXmlText", kXmlText));
    // The size is 0 because a reference type is created by its factory, not in memory laid out by
    // the engine. The type has to exist before the calls below name it.
    keep(engine->RegisterObjectType("XmlNode", 0, AS_NAMESPACE_QUALIFIER asOBJ_REF));
    keep(engine->RegisterObjectBehaviour("XmlNode", AS_NAMESPACE_QUALIFIER asBEHAVE_FACTORY, "XmlNode@ f()",
                                         asFUNCTION(XmlNodeFactory), AS_NAMESPACE_QUALIFIER asCALL_GENERIC));
    keep(RegisterScriptBehaviours(
        *engine, "XmlNode",
        {
            {AS_NAMESPACE_QUALIFIER asBEHAVE_ADDREF, CORVEL_SCRIPT_METHOD(CASXmlNode, AddRef, "void f()")},
            {AS_NAMESPACE_QUALIFIER asBEHAVE_RELEASE, CORVEL_SCRIPT_METHOD(CASXmlNode, Release, "void f()")},
        }));
    keep(engine->RegisterObjectProperty("XmlNode", "XmlNodeType type", offsetof(CASXmlNode, type)));
    keep(engine->RegisterObjectProperty("XmlNode", "string name", offsetof(CASXmlNode, name)));
    // The member is a pointer, and the & tells the engine to follow it. Scripts can change the
    // contents but not swap the container itself, and the pointer must not be null, which Create
    // ensures.
    keep(engine->RegisterObjectProperty("XmlNode", "dictionary& attributes",
                                        offsetof(CASXmlNode, attributes)));
    keep(engine->RegisterObjectProperty("XmlNode", "array<XmlNode@>& childNodes",
                                        offsetof(CASXmlNode, childNodes)));

    keep(RegisterScriptFunctions(
        *engine,
        {
            CORVEL_SCRIPT_FUNCTION(XmlParseFile, "XmlNode@ XmlParseFile(const string& file)"),
            CORVEL_SCRIPT_FUNCTION(XmlParse, "XmlNode@ XmlParse(const string& str)"),
            CORVEL_SCRIPT_FUNCTION(
                XmlWriteFile,
                "bool XmlWriteFile(const XmlNode& in xml,const string& file,bool sortAttributes=false)"),
            CORVEL_SCRIPT_FUNCTION(
                XmlWrite, "bool XmlWrite(const XmlNode& in xml,string& out str,bool sortAttributes=false)"),
        }));

    // Node counts are not atomic: a tree must never travel in a thread message.
    MarkNotSendableInThreadMessages(engine->GetTypeInfoByName("XmlNode"));
    return result;
}

} // namespace Corvel::AngelScriptEngine
