#pragma once

#include "Serialization/ISerializable.h"

namespace Corvel::AppEngine {

class IParsedTemplate;

// Templates by id (exact, case-sensitive).
class IParsedTemplatesMap : public virtual Serialization::ISerializable
{
public:
    bool Serialize(Serialization::IWriteDataStream& stream) const override = 0;
    ~IParsedTemplatesMap() override = default;
    virtual IParsedTemplate* FindTemplate(const char* id) const = 0;
    // Removes the template from the map; the caller owns it then.
    virtual IParsedTemplate* DetachTemplate(const char* id) = 0;
    bool DeSerialize(const Serialization::IReadDataStream& stream) override = 0;
};

} // namespace Corvel::AppEngine
