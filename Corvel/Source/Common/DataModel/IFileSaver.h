#pragma once

namespace Corvel::DataModel {

// Saves a model object's value to a file (UTF-8 path).
class IFileSaver
{
public:
    virtual bool Save(const char* path) = 0;
    virtual ~IFileSaver() = default;
};

} // namespace Corvel::DataModel
