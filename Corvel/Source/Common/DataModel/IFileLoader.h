#pragma once

namespace Corvel::DataModel {

// Loads a model object's value from a file (UTF-8 path).
class IFileLoader
{
public:
    // The ";"-separated patterns ("*.vstpreset") a file dialog offers; null when the loader
    // takes any file.
    virtual const char* GetFileTypes() const { return nullptr; }
    // Where a file dialog starts when it has nothing better; null or empty for none.
    virtual const char* GetDefaultFolder() const { return nullptr; }
    virtual bool Load(const char* path) = 0;
    virtual ~IFileLoader() = default;
};

} // namespace Corvel::DataModel
