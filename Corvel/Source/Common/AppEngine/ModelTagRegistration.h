#pragma once

#include <cstddef>

namespace Corvel::Containers
{
class IConstNamedAttributes;
}

namespace Corvel::AppEngine
{

class CSkinModelFactory;
class CSkinParser;

// One MODEL tag: its element name and the start handler that creates its object.
using ModelTagFunction = bool (*)(CSkinModelFactory&, const Containers::IConstNamedAttributes&);
struct SModelTag
{
    const char* name;
    ModelTagFunction function;
};

// Registers a start handler on the parser for each tag of the table.
void RegisterModelTagHandlers(CSkinModelFactory& factory, CSkinParser& parser, const SModelTag* tags,
                              std::size_t count);

// Whether the skin needs the object of that identifier; without a required set every
// identifier is, as the model's adds admit them all.
bool IsObjectRequired(const CSkinModelFactory& factory, const char* identifier);

// The "persistent" and "exposed" attributes of a created object.
void ReadPersistentAndExposed(CSkinModelFactory& factory, const Containers::IConstNamedAttributes& attributes,
                              const char* identifier);

} // namespace Corvel::AppEngine
