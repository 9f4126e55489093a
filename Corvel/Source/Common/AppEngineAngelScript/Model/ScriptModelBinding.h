#pragma once

#include "AppEngineAngelScript/Model/CASProxyBase.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Corvel::Core {
class IMessageLog;
}

namespace Corvel::Runtime {
class IDynamicObject;
}

namespace Corvel::AppEngineAngelScript {

class CASAppScriptEngine;
class CASProxyPool;

// The script namespace of the model's proxy types.
inline constexpr const char* kModelNamespace = "Cv";

// One name of a model identifier ("dsp" of "dsp.rate", or the item "[2]" of
// "presets[2].name"). The root stands for the global scope. Built for one operation
// from a dictionary, except the tree a bound pool was laid out from, which the engine
// keeps so that later walks match blocks to nodes.
struct SModelTreeNode
{
    // Byte-wise order: a block's child pointers follow this order.
    std::map<std::string, std::unique_ptr<SModelTreeNode>> children;
    std::map<std::string, std::unique_ptr<SModelTreeNode>> elements;
    // The object whose identifier ends here; null for a node that only groups others.
    Runtime::IDynamicObject* object = nullptr;
    // The object's proxy kind, taken when the object is placed.
    std::int32_t kind = kProxyObject;
    // Names joined by ".", "[]" for every item ("presets[].name").
    std::string path;
    std::string declaredClass;
    bool root = false;
};

// A child that a generated class exposes as a handle property.
struct SScriptClassChild
{
    int count = 0;
    std::string className;
    std::string name;
};

// The class every item of a collection shares, from its first item.
struct SScriptClassElement
{
    int count = 0;
    std::string className;
    std::string key;

    bool IsValid() const { return count != 0 && !className.empty() && !key.empty(); }
};

// Splits an identifier into its names and item keys: "a[2][3].b" gives a, [2], [3]
// and b; empty segments between dots are skipped.
std::vector<std::string> SplitObjectIdentifier(const std::string& identifier);

// Places the object at the node its identifier names, creating the nodes on the way.
// An identifier with an empty name or a malformed item key is left out.
void AddObjectToTree(CASAppScriptEngine& engine, SModelTreeNode& root, const std::string& identifier,
                     Runtime::IDynamicObject* object);

// Generates and registers the script classes of the node's subtree; the class of the
// node itself ("Cv::Param", "Cv::_ObjectClass1", or a declared name) goes to
// className. For the root, records the globals instead. The number of script object
// blocks the subtree needs (a capacity hint).
int GenerateScriptClass(CASAppScriptEngine& engine, SModelTreeNode& node, std::string& className,
                        Core::IMessageLog* log);

// Registers the kind's proxy type under the name with a handle property per child.
int RegisterScriptClass(asIScriptEngine* scriptEngine, std::int32_t kind, const std::string& name,
                        const std::string& nameSpace, const std::vector<SScriptClassChild>& children,
                        const SScriptClassElement& element);

// Makes the node's script object block in the pool (the root's: one pointer per global,
// each registered as a global variable); null without a script engine or for an empty
// root.
void* CreateScriptObjects(CASAppScriptEngine& engine, SModelTreeNode& node, CASProxyPool* pool,
                          Core::IMessageLog* log);

// Brings the collections under a block up to date with the model tree node: items
// that came get their script objects, items that went are dropped. layout is the node
// the block was made from; the children of both are matched by name, so objects added
// to the model since then are passed over rather than misread.
void UpdateCollections(CASAppScriptEngine& engine, SModelTreeNode& layout, SModelTreeNode& node,
                       CASProxyPool* pool, void* block, Core::IMessageLog* log);

} // namespace Corvel::AppEngineAngelScript
