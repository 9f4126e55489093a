#pragma once

// The module's plug-in factory: a reference-counted IPluginFactory2 holding the factory
// description and the registered classes, each with its create function and context.

#include <atomic>
#include <vector>

#include "Platform/VST3/VST3Base.h"

namespace VST3
{

class CPluginFactory final : public IPluginFactory2
{
public:
    // Makes a new object of the class with one reference; null when it cannot.
    using CreateFunction = FUnknown* (*)(void* context);
    // Told once the last reference is gone, just before the factory is freed.
    using DestroyedCallback = void (*)(CPluginFactory* factory);

    // One reference, held by the caller.
    explicit CPluginFactory(const PFactoryInfo& info);
    CPluginFactory(const CPluginFactory&) = delete;
    CPluginFactory& operator=(const CPluginFactory&) = delete;

    // False for a null create function, a class identifier already registered, or no memory.
    bool RegisterClass(const PClassInfo2& info, CreateFunction create, void* context);
    void SetDestroyedCallback(DestroyedCallback callback) { m_OnDestroyed = callback; }

    // ---- FUnknown ----
    tresult queryInterface(const char* iid, void** obj) override;
    uint32 addRef() override;
    uint32 release() override;

    // ---- IPluginFactory, IPluginFactory2 ----
    tresult getFactoryInfo(PFactoryInfo* info) override;
    int32 countClasses() override;
    tresult getClassInfo(int32 index, PClassInfo* info) override;
    // Creates the class cid and hands out its interface iid with one reference.
    tresult createInstance(FIDString cid, FIDString iid, void** obj) override;
    tresult getClassInfo2(int32 index, PClassInfo2* info) override;

private:
    struct CClassEntry
    {
        PClassInfo2 info;
        CreateFunction create;
        void* context;
    };

    // Reached through release only.
    ~CPluginFactory();

    const CClassEntry* FindClass(FIDString cid) const;

    PFactoryInfo m_Info;
    std::vector<CClassEntry> m_Classes;
    std::atomic<uint32> m_RefCount{1};
    DestroyedCallback m_OnDestroyed = nullptr;
};

} // namespace VST3
