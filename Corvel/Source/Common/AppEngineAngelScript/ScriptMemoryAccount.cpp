#include "AppEngineAngelScript/ScriptMemoryAccount.h"

#include <angelscript.h>
#include <angelscript/scriptarray.h>

#include <cstdlib>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace Corvel::AngelScriptEngine {

namespace {

// In front of every block the library allocates; sixteen bytes keep the block aligned
// as malloc aligns it.
struct alignas(16) SBlockHeader
{
    std::size_t size;
    SScriptMemoryAccount* account;
};

thread_local SScriptMemoryCharge t_Charge;

void* Allocate(std::size_t size)
{
    auto* header = static_cast<SBlockHeader*>(std::malloc(sizeof(SBlockHeader) + size));
    if (header == nullptr)
        return nullptr;
    header->size = size;
    const SScriptMemoryCharge& charge = t_Charge;
    header->account = charge.account;
    if (header->account == nullptr)
        return header + 1;
    const auto bytes = static_cast<std::int64_t>(size);
    const std::int64_t held = header->account->bytes.fetch_add(bytes, std::memory_order_relaxed) + bytes;
    if (held > charge.budget && charge.alarm != nullptr)
        charge.alarm(charge.data);
    return header + 1;
}

void Free(void* block)
{
    if (block == nullptr)
        return;
    SBlockHeader* header = static_cast<SBlockHeader*>(block) - 1;
    if (header->account != nullptr)
        header->account->bytes.fetch_sub(static_cast<std::int64_t>(header->size), std::memory_order_relaxed);
    std::free(header);
}

// Before main, so that no block of the library or of an array predates the header.
const bool kInstalled = []
{
    AS_NAMESPACE_QUALIFIER asSetGlobalMemoryFunctions(Allocate, Free);
    AS_NAMESPACE_QUALIFIER CScriptArray::SetMemoryFunctions(Allocate, Free);
    return true;
}();

// Every account stays reachable for the life of the process; the empty ones of engines
// that are gone wait for reuse.
struct SAccounts
{
    std::mutex lock;
    std::vector<SScriptMemoryAccount*> all;
    std::vector<SScriptMemoryAccount*> retired;
};

SAccounts& Accounts()
{
    static auto* accounts = new SAccounts;
    return *accounts;
}

} // namespace

SScriptMemoryAccount* NewScriptMemoryAccount()
{
    (void)kInstalled;
    SAccounts& accounts = Accounts();
    std::lock_guard lock(accounts.lock);
    if (!accounts.retired.empty())
    {
        SScriptMemoryAccount* account = accounts.retired.back();
        accounts.retired.pop_back();
        return account;
    }
    auto* account = new (std::nothrow) SScriptMemoryAccount;
    if (account == nullptr)
        return nullptr;
    try
    {
        accounts.all.push_back(account);
        // Reserved now, so that retiring never needs memory.
        accounts.retired.reserve(accounts.all.size());
    }
    catch (const std::bad_alloc&)
    {
        if (accounts.all.empty() || accounts.all.back() != account)
        {
            delete account;
            return nullptr;
        }
    }
    return account;
}

void RetireScriptMemoryAccount(SScriptMemoryAccount* account)
{
    if (account == nullptr)
        return;
    SAccounts& accounts = Accounts();
    std::lock_guard lock(accounts.lock);
    // Blocks that it charged and that were lost keep naming it: it stays out of use.
    if (account->bytes.load() == 0 && accounts.retired.size() < accounts.retired.capacity())
        accounts.retired.push_back(account);
}

SScriptMemoryCharge ChargeScriptMemoryTo(const SScriptMemoryCharge& charge)
{
    return std::exchange(t_Charge, charge);
}

const SScriptMemoryCharge& CurrentScriptMemoryCharge()
{
    return t_Charge;
}

bool ChargeHeldScriptMemory(std::int64_t bytes, SScriptMemoryAccount*& charged)
{
    charged = t_Charge.account;
    if (charged == nullptr)
        return true;
    // Charged first and taken back when over: two bitmaps made at once on two threads
    // cannot both slip under the budget.
    const std::int64_t before = charged->bytes.fetch_add(bytes, std::memory_order_relaxed);
    if (bytes <= charged->budget.load(std::memory_order_relaxed) - before)
        return true;
    charged->bytes.fetch_sub(bytes, std::memory_order_relaxed);
    charged = nullptr;
    return false;
}

void ReleaseHeldScriptMemory(SScriptMemoryAccount* account, std::int64_t bytes)
{
    if (account != nullptr)
        account->bytes.fetch_sub(bytes, std::memory_order_relaxed);
}

} // namespace Corvel::AngelScriptEngine
