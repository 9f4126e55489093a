/*
 * Keeps the run-time classes in one lock-guarded table, made on first use: registering adds a
 * class under its name, finding reads it back, and static destruction disposes of what was
 * recorded.
 */
#include "GUI/CObjCClassRegistry.h"

#include <string>
#include <unordered_map>

#include "System/CCriticalSection.h"
#include "System/CScopedLock.h"

namespace Corvel::GUI {

namespace {
struct ClassTable
{
    System::CCriticalSection lock;
    std::unordered_map<std::string, NativeUI::Class> classes;

    // The runtime must be made first so that it is destroyed after this table.
    ClassTable() { NativeUI::NativeUIRootClass(); }

    ~ClassTable()
    {
        System::CScopedLock guard(lock);
        for (auto& entry : classes)
            NativeUI::objc_disposeClassPair(entry.second);
        classes.clear();
    }
};

ClassTable& TheTable()
{
    static ClassTable table;
    return table;
}
} // namespace

bool CObjCClassRegistry::RegisterClass(NativeUI::Class cls)
{
    if (cls == nullptr)
        return false;
    ClassTable& table = TheTable();
    System::CScopedLock guard(table.lock);
    std::string name = NativeUI::class_getName(cls);
    // The first class of a name wins. A second one is neither registered nor recorded, yet the
    // caller still gets true, so FindClass tells which class is in use.
    if (table.classes.count(name) == 0) {
        NativeUI::objc_registerClassPair(cls);
        table.classes.emplace(std::move(name), cls);
    }
    return true;
}

NativeUI::Class CObjCClassRegistry::FindClass(const char* name)
{
    if (name == nullptr)
        return nullptr;
    ClassTable& table = TheTable();
    System::CScopedLock guard(table.lock);
    auto found = table.classes.find(name);
    return found == table.classes.end() ? nullptr : found->second;
}

} // namespace Corvel::GUI
