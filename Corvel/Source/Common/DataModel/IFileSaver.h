#pragma once

namespace Corvel::DataModel {

// Saves a model object's value to a file (UTF-8 path).
class IFileSaver
{
public:
    // The ";"-separated patterns ("*.fxp;*.fxb") a file dialog offers, the first giving the
    // default extension; null when the saver writes any file.
    virtual const char* GetFileTypes() const { return nullptr; }
    // Where a file dialog starts when it has nothing better; null or empty for none.
    virtual const char* GetDefaultFolder() const { return nullptr; }
    virtual bool Save(const char* path) = 0;
    virtual ~IFileSaver() = default;
};

} // namespace Corvel::DataModel
