#pragma once

namespace Corvel::System {

// A loaded module (executable or shared library): where it is mapped and its file.
struct ModulePath
{
    void* base = nullptr;
    // Array-allocated; freed by FreeModulePathString.
    char* path = nullptr;
};

// The module that contains the address; when none does, the address stays as base
// and the path is the main executable's. Frees nothing: call FreeModulePathString
// before filling a record again.
void ModulePathOfAddress(ModulePath& record, const void* address);
// The module that holds the function, or this code's own module when null.
void ModulePathOfFunction(ModulePath& record, const void* function);
void ModulePathOfMainExecutable(ModulePath& record);
// Empty text when the record has no path.
const char* GetModulePath(const ModulePath& record);
void* GetModuleBase(const ModulePath& record);
// The text after the path's last '/' (points into the record).
const char* FileNamePart(const ModulePath& record);
void FreeModulePathString(ModulePath& record);

} // namespace Corvel::System
