/*
 * Fixes the binary contract between host and plug-in: the order of virtual methods and the layout
 * of structs passed by pointer. Objects are reached through FUnknown, whose queryInterface finds
 * further interfaces by identifier and whose addRef and release govern lifetime. Each interface
 * carries its own static iid, which hides the one it inherits, so templates can name
 * Interface::iid. Changing a method's position, a signature or a field size breaks calls across
 * the module boundary even though both sides still compile.
 */
#pragma once

// The VST3 module interface, base part: result codes, interface identifiers, the
// reference-counted root interface, streams and the plug-in factory. Declared from the
// published binary interface (Linux, x86-64): pure-virtual classes without virtual
// destructors, in vtable order, natural alignment.

#include <cstdint>
#include <cstring>

namespace VST3
{

using int8 = std::int8_t;
using uint8 = std::uint8_t;
using int16 = std::int16_t;
using uint16 = std::uint16_t;
using int32 = std::int32_t;
using uint32 = std::uint32_t;
using int64 = std::int64_t;
using uint64 = std::uint64_t;
using char8 = char;
using char16 = char16_t;
using TChar = char16;
using tresult = int32;
using TBool = uint8;
using TUID = char[16];
using FIDString = const char8*;
using String128 = TChar[128];

// Result codes of a non-COM platform.
enum : tresult
{
    kNoInterface = -1,
    // Success is zero, so results must be compared with kResultOk and not tested as booleans.
    // kResultTrue is the same value.
    kResultOk = 0,
    kResultTrue = kResultOk,
    kResultFalse = 1,
    kInvalidArgument = 2,
    kNotImplemented = 3,
    kInternalError = 4,
    kNotInitialized = 5,
    kOutOfMemory = 6
};

// A 16-byte interface or class identifier; off Windows each 32-bit part is stored
// big-endian.
struct Iid
{
    char bytes[16];

    // Spelled out byte by byte so that memory order does not depend on the machine. An l1 of
    // 0x22888DDB is stored as 22 88 8D DB.
    constexpr Iid(uint32 l1, uint32 l2, uint32 l3, uint32 l4)
        : bytes{Byte(l1, 24), Byte(l1, 16), Byte(l1, 8), Byte(l1, 0), Byte(l2, 24), Byte(l2, 16),
                Byte(l2, 8),  Byte(l2, 0),  Byte(l3, 24), Byte(l3, 16), Byte(l3, 8), Byte(l3, 0),
                Byte(l4, 24), Byte(l4, 16), Byte(l4, 8),  Byte(l4, 0)}
    {
    }

    // All zero: no class.
    constexpr Iid() : bytes{} {}

    // The identifier whose 16 bytes, in memory order, are the given ones.
    static Iid FromBytes(const char* source)
    {
        Iid id;
        // A null source leaves the all-zero identifier.
        if (source != nullptr)
            std::memcpy(id.bytes, source, 16);
        return id;
    }

    // other must point to 16 readable bytes; it is not treated as terminated text. Null compares
    // unequal.
    bool Equals(const char* other) const { return other != nullptr && std::memcmp(bytes, other, 16) == 0; }
    bool operator==(const Iid& other) const { return std::memcmp(bytes, other.bytes, 16) == 0; }
    bool IsZero() const { return *this == Iid(); }
    void CopyTo(char* out) const { std::memcpy(out, bytes, 16); }

private:
    static constexpr char Byte(uint32 value, int shift) { return static_cast<char>((value >> shift) & 0xFF); }
};

// With no virtual destructor here, an object must not be deleted through an interface pointer; it
// ends through release.
class FUnknown
{
public:
    static constexpr Iid iid{0x00000000, 0x00000000, 0xC0000000, 0x00000046};
    virtual tresult queryInterface(const char* iid, void** obj) = 0;
    virtual uint32 addRef() = 0;
    virtual uint32 release() = 0;
};

class IPluginBase : public FUnknown
{
public:
    static constexpr Iid iid{0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625};
    virtual tresult initialize(FUnknown* context) = 0;
    virtual tresult terminate() = 0;
};

class IBStream : public FUnknown
{
public:
    static constexpr Iid iid{0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B};
    enum : int32
    {
        kIBSeekSet = 0,
        kIBSeekCur = 1,
        kIBSeekEnd = 2
    };
    // Sizes and counts are int32, so larger transfers need several calls. The count comes back
    // through the pointer, separately from the result code.
    virtual tresult read(void* buffer, int32 numBytes, int32* numBytesRead) = 0;
    virtual tresult write(void* buffer, int32 numBytes, int32* numBytesWritten) = 0;
    virtual tresult seek(int64 pos, int32 mode, int64* result) = 0;
    virtual tresult tell(int64* pos) = 0;
};

struct PFactoryInfo
{
    enum : int32
    {
        kNoFlags = 0,
        kClassesDiscardable = 1 << 0,
        kLicenseCheck = 1 << 1,
        kComponentNonDiscardable = 1 << 3,
        kUnicode = 1 << 4
    };
    // The text fields are arrays inside the struct, so copying the struct copies the texts too: 64
    // + 256 + 128 + 4 = 452 bytes.
    char8 vendor[64];
    char8 url[256];
    char8 email[128];
    int32 flags;
};

struct PClassInfo
{
    enum : int32
    {
        kManyInstances = 0x7FFFFFFF
    };
    TUID cid;
    int32 cardinality;
    char8 category[32];
    char8 name[64];
};

// Begins with the same fields as PClassInfo, 116 bytes, and adds 4 + 128 + 3 * 64 = 324 for a
// total of 440.
struct PClassInfo2
{
    TUID cid;
    int32 cardinality;
    char8 category[32];
    char8 name[64];
    uint32 classFlags;
    char8 subCategories[128];
    char8 vendor[64];
    char8 version[64];
    char8 sdkVersion[64];
};

class IPluginFactory : public FUnknown
{
public:
    static constexpr Iid iid{0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F};
    virtual tresult getFactoryInfo(PFactoryInfo* info) = 0;
    virtual int32 countClasses() = 0;
    virtual tresult getClassInfo(int32 index, PClassInfo* info) = 0;
    virtual tresult createInstance(FIDString cid, FIDString iid, void** obj) = 0;
};

// Adds its method after the inherited ones, so the slots of IPluginFactory stay in place and one
// pointer can serve as either interface.
class IPluginFactory2 : public IPluginFactory
{
public:
    static constexpr Iid iid{0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB};
    virtual tresult getClassInfo2(int32 index, PClassInfo2* info) = 0;
};

// What a host hands plug-ins as context in initialize.
class IHostApplication : public FUnknown
{
public:
    static constexpr Iid iid{0x58E595CC, 0xDB2D4969, 0x8B6AAF8C, 0x36A664E5};
    virtual tresult getName(String128 name) = 0;
    virtual tresult createInstance(TUID cid, TUID iid, void** obj) = 0;
};

// Stops the build if a field or padding change alters a size the other side of the interface
// relies on.
static_assert(sizeof(PFactoryInfo) == 452);
static_assert(sizeof(PClassInfo) == 116);
static_assert(sizeof(PClassInfo2) == 440);
static_assert(sizeof(Iid) == 16);

// The module's exports on Linux.
using GetFactoryProc = IPluginFactory* (*)();
using ModuleEntryFunc = bool (*)(void*);
using ModuleExitFunc = bool (*)();

} // namespace VST3
