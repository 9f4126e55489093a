/*
 * Keeps a list of registered plug-in classes and makes objects of them on request. RegisterClass
 * fills the list; the info calls read it by index, and createInstance looks a class up by its 16
 * identifier bytes and runs its create function. The factory's lifetime hangs on an atomic count
 * that starts at one, and the release that brings it to zero deletes the factory. The class list
 * itself has no lock.
 */
#include "Platform/VST3/CPluginFactory.h"

#include <cstring>
#include <new>

namespace VST3
{

CPluginFactory::CPluginFactory(const PFactoryInfo& info) : m_Info(info) {}

CPluginFactory::~CPluginFactory()
{
    // The callback runs while the members are still alive, as they are destroyed only after this
    // body.
    if (m_OnDestroyed != nullptr)
        m_OnDestroyed(this);
}

bool CPluginFactory::RegisterClass(const PClassInfo2& info, CreateFunction create, void* context)
{
    // Refusing a duplicate keeps FindClass unambiguous, since it returns the first match.
    if (create == nullptr || FindClass(info.cid) != nullptr)
        return false;
    try
    {
        // Growing the vector can move the entries, so a pointer from FindClass holds only until
        // the next registration.
        m_Classes.push_back(CClassEntry{info, create, context});
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    return true;
}

tresult CPluginFactory::queryInterface(const char* iid, void** obj)
{
    if (obj == nullptr)
        return kInvalidArgument;
    *obj = nullptr;
    if (iid == nullptr)
        return kInvalidArgument;
    if (FUnknown::iid.Equals(iid) || IPluginFactory::iid.Equals(iid) || IPluginFactory2::iid.Equals(iid))
    {
        addRef();
        *obj = static_cast<IPluginFactory2*>(this);
        return kResultOk;
    }
    return kNoInterface;
}

uint32 CPluginFactory::addRef()
{
    return m_RefCount.fetch_add(1, std::memory_order_relaxed) + 1;
}

uint32 CPluginFactory::release()
{
    // fetch_sub gives the count before the subtraction, so a count of 1 yields left == 0. The
    // value is kept in a local because no member may be read after the delete.
    const uint32 left = m_RefCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0)
        delete this;
    return left;
}

tresult CPluginFactory::getFactoryInfo(PFactoryInfo* info)
{
    if (info == nullptr)
        return kInvalidArgument;
    *info = m_Info;
    return kResultOk;
}

int32 CPluginFactory::countClasses()
{
    return static_cast<int32>(m_Classes.size());
}

tresult CPluginFactory::getClassInfo(int32 index, PClassInfo* info)
{
    if (info == nullptr || index < 0 || index >= countClasses())
        return kInvalidArgument;
    const PClassInfo2& source = m_Classes[static_cast<std::size_t>(index)].info;
    // Copied field by field because the two structs differ in size; the fields after name have no
    // place in PClassInfo.
    std::memcpy(info->cid, source.cid, sizeof(info->cid));
    info->cardinality = source.cardinality;
    std::memcpy(info->category, source.category, sizeof(info->category));
    std::memcpy(info->name, source.name, sizeof(info->name));
    return kResultOk;
}

tresult CPluginFactory::getClassInfo2(int32 index, PClassInfo2* info)
{
    if (info == nullptr || index < 0 || index >= countClasses())
        return kInvalidArgument;
    *info = m_Classes[static_cast<std::size_t>(index)].info;
    return kResultOk;
}

tresult CPluginFactory::createInstance(FIDString cid, FIDString iid, void** obj)
{
    if (obj == nullptr)
        return kInvalidArgument;
    *obj = nullptr;
    if (cid == nullptr || iid == nullptr)
        return kInvalidArgument;
    const CClassEntry* entry = FindClass(cid);
    if (entry == nullptr)
        return kInvalidArgument;
    FUnknown* instance = entry->create(entry->context);
    if (instance == nullptr)
        return kOutOfMemory;
    // The requested interface takes its own reference; the creation's reference goes, so an
    // unknown interface frees the new object again.
    const tresult result = instance->queryInterface(iid, obj);
    instance->release();
    if (result != kResultOk)
    {
        *obj = nullptr;
        return kNoInterface;
    }
    return kResultOk;
}

const CPluginFactory::CClassEntry* CPluginFactory::FindClass(FIDString cid) const
{
    // Identifiers are raw bytes that may contain zeros, so they are compared with memcmp over all
    // 16, never as strings.
    for (const CClassEntry& entry : m_Classes)
        if (std::memcmp(entry.info.cid, cid, sizeof(entry.info.cid)) == 0)
            return &entry;
    return nullptr;
}

} // namespace VST3
