/*
 * Provides named-object metadata that knows at most one entry, a display name, and hands it out as
 * a freshly made string object. Two program-wide counters follow it: Alive for the metadata and
 * its clones, Outstanding for string objects not yet destroyed. A test compares both with their
 * starting values.
 */
#pragma once

#include "DataModel/CCaptureString.h"
#include "DataModel/IClonableNamedObjectsFactory.h"

#include <cstring>
#include <string>

namespace Corvel::Test {

// Metadata that answers "display_name" with a read-only string object, and counts how many
// of its instances are alive so that tests see leaks and double frees.
class CFakeMetadata : public Runtime::IClonableNamedObjectsFactory
{
public:
    static constexpr const char* kConstStringID = "{30196F3F-B5D5-4571-930A-83D3F0E32D16}";
    using ConstString = DataModel::TIConstCaptureObject<const char*, DataModel::Objects::IConstStringInfo>;

    // Null and "" differ: null means no display name at all, while "" gives an object with empty
    // text.
    explicit CFakeMetadata(const char* displayName = nullptr)
        : m_HasDisplayName(displayName != nullptr)
        , m_DisplayName(displayName ? displayName : "")
    {
        ++Alive();
    }
    CFakeMetadata(const CFakeMetadata& other)
        : INamedObjectsFactory()
        , IClonableNamedObjectsFactory()
        , m_HasDisplayName(other.m_HasDisplayName)
        , m_DisplayName(other.m_DisplayName)
    {
        ++Alive();
    }
    ~CFakeMetadata() override
    {
        // Poisoned so that a use after destruction shows.
        m_DisplayName = "<destroyed>";
        --Alive();
    }

    void* CreateObject(const char* name, const char* interfaceID, System::IThreadInvoker*) const override
    {
        if (!m_HasDisplayName || std::strcmp(name, "display_name") != 0 || std::strcmp(interfaceID, kConstStringID) != 0)
            return nullptr;
        ++Outstanding();
        // Held as ConstString before it turns into a void pointer, matching the cast in
        // DestroyObject.
        ConstString* object = new DataModel::Objects::CCaptureString(m_DisplayName.c_str());
        return object;
    }

    bool DestroyObject(void* object, const char* interfaceID) const override
    {
        // A foreign id is refused before the counter changes.
        if (std::strcmp(interfaceID, kConstStringID) != 0)
            return false;
        --Outstanding();
        delete static_cast<ConstString*>(object);
        return true;
    }

    Containers::IConstValueIterator<const char*>* NewNameIterator() const override { return nullptr; }

    IClonableNamedObjectsFactory* Clone() const override { return new CFakeMetadata(*this); }

    const std::string& GetDisplayName() const { return m_DisplayName; }

    static int& Alive()
    {
        // A plain int, so counting is meant for one thread.
        static int alive = 0;
        return alive;
    }
    static int& Outstanding()
    {
        static int outstanding = 0;
        return outstanding;
    }

private:
    bool m_HasDisplayName;
    std::string m_DisplayName;
};

} // namespace Corvel::Test
