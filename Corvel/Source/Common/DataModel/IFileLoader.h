#pragma once

namespace Corvel::DataModel {

// Loads a model object's value from a file (UTF-8 path).
class IFileLoader
{
public:
    virtual bool Load(const char* path) = 0;
    virtual ~IFileLoader() = default;
};

} // namespace Corvel::DataModel
