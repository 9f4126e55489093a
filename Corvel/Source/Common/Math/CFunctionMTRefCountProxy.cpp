/*
 * Lets several proxies evaluate one function through a reference-counted holder. Clone hands a new
 * proxy one more reference to the same holder, and the destructor gives one back. DeSerialize does
 * not touch the shared function: it wraps the newly read one in a holder of its own and moves just
 * this proxy over to it.
 */
#include "Math/CFunctionMTRefCountProxy.h"

#include "Core/MTRefCountItem.h"
#include "Core/OwnedPtr.h"
#include "Runtime/TStaticFactory.h"
#include "Serialization/CTypeDeSerializerTester.h"
#include "Serialization/CTypeSerializer.h"
#include "Serialization/IReadDataStream.h"
#include "Serialization/IWriteDataStream.h"
#include "Serialization/TRuntimeDeSerializer.h"

#include <new>

namespace Corvel::Runtime {
template struct TStaticFactory<Math::CFunctionMTRefCountProxy, Math::IFunction>;
}

namespace Corvel::Math {

namespace {

using SharedFunctionItem = Core::MTRefCountItem<const IFunction&, Core::OwnedPtr<IFunction>>;

} // namespace

CFunctionMTRefCountProxy::CFunctionMTRefCountProxy(IFunction* function)
    : m_pItem(MakeItem(function))
{
}

// Adds no reference: the caller must already have taken the one that this proxy's destructor will
// release.
CFunctionMTRefCountProxy::CFunctionMTRefCountProxy(AdoptItem adopt)
    : m_pItem(adopt.item)
{
}

// Takes ownership whatever happens: if the holder can't be allocated the function is deleted, so a
// caller never frees it. A null result therefore means either a null function or no memory.
CFunctionMTRefCountProxy::Item* CFunctionMTRefCountProxy::MakeItem(IFunction* function)
{
    if (function == nullptr)
        return nullptr;
    Item* item = new (std::nothrow) SharedFunctionItem(function);
    if (item == nullptr)
        delete function;
    return item;
}

bool CFunctionMTRefCountProxy::Serialize(Serialization::IWriteDataStream& stream) const
{
    const Serialization::CTypeSerializer value(m_pItem != nullptr ? &m_pItem->Get() : nullptr);
    return stream.WriteObject("value", value);
}

CFunctionMTRefCountProxy::~CFunctionMTRefCountProxy()
{
    if (m_pItem != nullptr)
        m_pItem->Release();
}

const char* CFunctionMTRefCountProxy::GetTypeID() const
{
    return kClassID;
}

double CFunctionMTRefCountProxy::Evaluate(double x) const // audio thread
{
    return m_pItem != nullptr ? m_pItem->Get().Evaluate(x) : 0.0;
}

IFunction* CFunctionMTRefCountProxy::Clone() const
{
    // The reference is taken before the new proxy exists, since the adopting constructor doesn't
    // count; a failed allocation gives it back below.
    if (m_pItem != nullptr)
        m_pItem->AddRef();
    IFunction* copy = new (std::nothrow) CFunctionMTRefCountProxy(AdoptItem{m_pItem});
    if (copy == nullptr && m_pItem != nullptr)
        m_pItem->Release();
    return copy;
}

bool CFunctionMTRefCountProxy::DeSerialize(const Serialization::IReadDataStream& stream)
{
    const bool partial = stream.IsPartial();

    // A partial entry that names no class changes the current function: the
    // change goes to a private copy, since the shared one must stay as it is.
    IFunction* copy = nullptr;
    if (partial && m_pItem != nullptr) {
        Serialization::CTypeDeSerializerTester tester;
        if (stream.ReadObject("value", tester) && tester.visited && !tester.typePresent)
            copy = m_pItem->Get().Clone();
    }

    IFunction* candidate = copy;
    Serialization::TRuntimeDeSerializer<IFunction> reader(&candidate);
    const bool read = stream.ReadObject("value", reader);
    // The reader put something else in the copy's place, so nothing but this pointer still refers
    // to the copy.
    if (copy != nullptr && candidate != copy)
        delete copy;

    if (!read) {
        // The reader destroys what it creates, so only the copy can be left.
        if (candidate != nullptr && candidate == copy)
            delete candidate;
        // A partial stream may lack the entry, so the current holder stays. A full stream goes on
        // with null, which empties the proxy and returns false.
        if (partial)
            return true;
        candidate = nullptr;
    }

    Item* previous = m_pItem;
    m_pItem = MakeItem(candidate);
    // Destroys the old function only if this was the last reference; other proxies go on using it.
    if (previous != nullptr)
        previous->Release();
    // Reading a null function succeeds. A function that was read but has no holder means memory
    // ran out, and the proxy is now empty.
    return read && (candidate == nullptr || m_pItem != nullptr);
}

const CFunctionMTRefCountProxy::Item* CFunctionMTRefCountProxy::GetItem() const
{
    return m_pItem;
}

} // namespace Corvel::Math
