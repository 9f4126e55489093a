#pragma once

#include <atomic>
#include <cstdint>

namespace Corvel::AngelScriptEngine {

// The bytes that the script library (script objects, arrays and the library's own
// records) allocated while runs of one engine were under way and that are still held,
// leaked ones included: the library loses some objects that a caught script exception
// unwinds, so what a skin's scripts hold is measured here rather than trusted. An
// account lives as long as the process, since a leaked block still names it.
struct SScriptMemoryAccount
{
    std::atomic<std::int64_t> bytes{0};
    // The engine's budget, as its last outermost run found it.
    std::atomic<std::int64_t> budget{INT64_MAX};
};

// A new account (null when out of memory), or one retired empty.
SScriptMemoryAccount* NewScriptMemoryAccount();
// Its engine is gone; an account that no block names any more is handed out again.
void RetireScriptMemoryAccount(SScriptMemoryAccount* account);

// Told on the allocating thread, by every allocation that leaves the charged account
// holding more than the charge's budget; it must not allocate.
using ScriptMemoryAlarm = void (*)(void* data);

struct SScriptMemoryCharge
{
    SScriptMemoryAccount* account = nullptr;
    std::int64_t budget = INT64_MAX;
    ScriptMemoryAlarm alarm = nullptr;
    void* data = nullptr;
};

// Charges the script library's allocations on the calling thread to the charge's
// account (null: to none) and answers the charge before.
SScriptMemoryCharge ChargeScriptMemoryTo(const SScriptMemoryCharge& charge);
// The calling thread's charge.
const SScriptMemoryCharge& CurrentScriptMemoryCharge();

// Memory that a script holds outside the library (the pixels of its bitmaps), charged
// to the account the calling thread charges. False, with nothing charged, when it would
// take that account beyond its budget. charged: the account to give the bytes back to,
// null when the thread charges none.
bool ChargeHeldScriptMemory(std::int64_t bytes, SScriptMemoryAccount*& charged);
void ReleaseHeldScriptMemory(SScriptMemoryAccount* account, std::int64_t bytes);

} // namespace Corvel::AngelScriptEngine
