/*
 * Hands out native fonts from a map of counted handles, so that users with matching descriptions
 * share one font. Acquiring adds a share or creates the entry, releasing takes one share away, and
 * the entry leaves the map with the last. The map is read and changed under one lock, except in
 * the destructor, which gives up the manager's handles unlocked.
 */
#include "Graphics/CFontManager.h"

#include "Graphics/CFont.h"
#include "Graphics/CSharedFont.h"
#include "Graphics/CSharedHandle.h"
#include "Graphics/NativeFont.h"

namespace Corvel::Graphics
{

namespace
{

void ReleaseFontHandle(void* handle)
{
    ReleaseNativeFontReference(static_cast<PangoFont*>(handle));
}

class CLockScope
{
public:
    explicit CLockScope(System::CCriticalSection& lock) : m_Lock(lock) { m_Lock.Lock(); }
    ~CLockScope() { m_Lock.Unlock(); }
    CLockScope(const CLockScope&) = delete;
    CLockScope& operator=(const CLockScope&) = delete;

private:
    System::CCriticalSection& m_Lock;
};

} // namespace

CFontManager::~CFontManager()
{
    for (auto& entry : m_Entries)
        CSharedHandle::Release(entry.second);
}

PangoFont* CFontManager::AcquireNativeFont(const IFontDescription& description)
{
    CLockScope scope(m_Lock);
    const CFontDescription key(description);
    const auto found = m_Entries.find(key);
    if (found != m_Entries.end())
    {
        found->second->AddShare();
        return static_cast<PangoFont*>(found->second->GetHandle());
    }
    // A temporary font builds the native one, and detaching it keeps the temporary's destructor
    // from releasing it. The lock stays held meanwhile, so two threads cannot create the same
    // entry twice.
    CFont temporary(key);
    PangoFont* font = temporary.DetachNativeFont();
    m_Entries.emplace(key, CSharedHandle::Make(font, &ReleaseFontHandle));
    return font;
}

void CFontManager::ReleaseNativeFont(const IFontDescription& description)
{
    CLockScope scope(m_Lock);
    const auto found = m_Entries.find(CFontDescription(description));
    if (found == m_Entries.end())
        return;
    // The record is saved because erasing invalidates the iterator. The entry goes first, so the
    // map never holds a pointer to a released handle.
    CSharedHandle* record = found->second;
    if (record->GetCount() == 1)
        m_Entries.erase(found);
    CSharedHandle::Release(record);
}

int CFontManager::GetUseCount(const IFontDescription& description)
{
    CLockScope scope(m_Lock);
    const auto found = m_Entries.find(CFontDescription(description));
    return found != m_Entries.end() ? found->second->GetCount() : 0;
}

CFontManager& GetGlobalFontManager()
{
    // Never destroyed: fonts held by other static objects may be given back at exit.
    static CFontManager* manager = new CFontManager();
    return *manager;
}

IFont& CFontManager::GetDefaultFont()
{
    // A function-local static, so the system font is looked up and described once, by the first
    // caller.
    static CSharedFont* font = []
    {
        CFontManager& manager = GetGlobalFontManager();
        PangoFont* system = GetSystemUIFont();
        CFontDescription description;
        DescribeNativeFont(system, description);
        ReleaseNativeFontReference(system);
        auto* made = new CSharedFont(manager, description);
        // One acquisition never given back keeps the default entry cached.
        manager.AcquireNativeFont(description);
        return made;
    }();
    return *font;
}

const IFontDescription& GetDefaultFontDescription()
{
    return CFontManager::GetDefaultFont().GetDescription();
}

} // namespace Corvel::Graphics
