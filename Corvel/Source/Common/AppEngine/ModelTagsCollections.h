#pragma once

namespace Corvel::Containers
{
class IConstNamedAttributes;
}

namespace Corvel::AppEngine
{

class CForEachSkinCollection;
class CSkinCollection;
class CSkinCollectionBase;
class CSkinModelFactory;
class CSkinParser;

// What the start of a COLLECTION or FOREACH hands to its end: the collection being
// declared and the parts of the parser's state its items see.
struct CPendingCollections
{
    CSkinCollection* collection = nullptr;
    // The paths alone until the start reads the import flags.
    int collectionFlags = 1;
    CForEachSkinCollection* forEach = nullptr;
    int forEachFlags = 1;
};

// Registers on the parser the start handlers of the MODEL tags that create collections, groups and scripts.
void RegisterCollectionTags(CSkinModelFactory& factory, CSkinParser& parser);

// The start of a COLLECTION (or FOREACH): creates the collection in the factory's
// model, records it as pending and starts recording the element's content.
bool StartPendingCollection(CSkinModelFactory& factory, CPendingCollections& pending,
                            const Containers::IConstNamedAttributes& attributes, bool forEach);
// The pending collection of that kind, no longer pending, with its items' context
// flags; null when its start failed. The caller gives it its item factory.
CSkinCollectionBase* TakePendingCollection(CPendingCollections& pending, bool forEach, int& contextFlags);

} // namespace Corvel::AppEngine
