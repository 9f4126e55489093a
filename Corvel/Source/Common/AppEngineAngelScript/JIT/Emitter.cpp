#include "AppEngineAngelScript/JIT/Emitter.h"

#include "AppEngineAngelScript/JIT/ExecPage.h"

#include <cstring>

namespace assembler {

namespace {

constexpr std::uint8_t kIntArgs[Emitter::kIntArgRegs] = {rdi, rsi, rdx, rcx, r8, r9};

bool FitsInt8(std::int64_t v)
{
    return v >= -128 && v <= 127;
}

bool FitsInt32(std::int64_t v)
{
    return v >= INT32_MIN && v <= INT32_MAX;
}

bool IsIntArgReg(std::uint8_t number)
{
    for (std::uint8_t r : kIntArgs)
        if (r == number)
            return true;
    return false;
}

std::int64_t Distance(const void* to, const void* from)
{
    return static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(to) - reinterpret_cast<std::intptr_t>(from));
}

} // namespace

MemRef::MemRef(const Reg& reg) : emitter(reg.emitter), width(reg.emitter->DefaultWidth()), base(reg.number) {}

MemRef::MemRef(Emitter& e, std::uint64_t address) : emitter(&e), absolute(address), width(e.DefaultWidth()) {}

Emitter::Emitter(ExecPage& page, std::uint32_t defaultWidth)
    : m_pWrite(page.Base() + page.Used()), m_pRegionStart(m_pWrite), m_DefaultWidth(defaultWidth)
{
    m_Regions.push_back({page.Base(), page.End(), page.WriteOffset()});
}

Emitter::Emitter(std::uint8_t* buffer, std::size_t size, std::uint32_t defaultWidth)
    : m_pWrite(buffer), m_pRegionStart(buffer), m_DefaultWidth(defaultWidth)
{
    m_Regions.push_back({buffer, buffer + size, 0});
}

MemRef Emitter::M(std::uint8_t base, std::int32_t displacement, std::uint32_t width)
{
    MemRef m(R(base));
    m.displacement = displacement;
    if (width != 0)
        m.width = width;
    return m;
}

MemRef Emitter::Abs(std::uint64_t address, std::uint32_t width)
{
    MemRef m(*this, address);
    if (width != 0)
        m.width = width;
    return m;
}

Reg Emitter::IntArgReg(unsigned index)
{
    if (index >= kIntArgRegs)
    {
        Fail("Integer64 argument index out of bounds");
        return R(rdi);
    }
    return R(kIntArgs[index]);
}

Reg Emitter::IntArgReg(unsigned index, const Reg& fallback)
{
    return index < kIntArgRegs ? R(kIntArgs[index]) : fallback;
}

Reg Emitter::FloatArgReg(unsigned index)
{
    if (index >= kFloatArgRegs)
    {
        Fail("Float64 argument index out of bounds");
        return R(xmm0);
    }
    return R(static_cast<std::uint8_t>(xmm0 + index));
}

void Emitter::Fail(const char* text)
{
    if (m_Failed)
        return;
    m_Failed = true;
    m_pFailure = text;
}

std::uint8_t* Emitter::Writable(std::uint8_t* at, std::size_t bytes)
{
    for (const Region& region : m_Regions)
        if (at >= region.begin && at + bytes <= region.end)
            return at + region.writeOffset;
    Fail(nullptr);
    return nullptr;
}

void Emitter::Put8(std::uint8_t value)
{
    if (m_Failed)
        return;
    if (std::uint8_t* p = Writable(m_pWrite, 1))
    {
        *p = value;
        ++m_pWrite;
    }
}

void Emitter::Put16(std::uint16_t value)
{
    Put8(static_cast<std::uint8_t>(value));
    Put8(static_cast<std::uint8_t>(value >> 8));
}

void Emitter::Put32(std::uint32_t value)
{
    Put16(static_cast<std::uint16_t>(value));
    Put16(static_cast<std::uint16_t>(value >> 16));
}

void Emitter::Put64(std::uint64_t value)
{
    Put32(static_cast<std::uint32_t>(value));
    Put32(static_cast<std::uint32_t>(value >> 32));
}

void Emitter::Patch32(std::uint8_t* at, std::uint32_t value)
{
    if (m_Failed)
        return;
    if (std::uint8_t* p = Writable(at, 4))
        std::memcpy(p, &value, 4);
}

void Emitter::Patch8(std::uint8_t* at, std::uint8_t value)
{
    if (m_Failed)
        return;
    if (std::uint8_t* p = Writable(at, 1))
        *p = value;
}

void Emitter::Rex(bool w, std::uint8_t reg, std::uint8_t index, std::uint8_t base)
{
    const std::uint8_t rex = static_cast<std::uint8_t>(0x40 | (w ? 8 : 0) | ((reg & 8) ? 4 : 0) |
                                                       ((index & 8) ? 2 : 0) | ((base & 8) ? 1 : 0));
    if (rex != 0x40)
        Put8(rex);
}

void Emitter::EncodeRR(std::uint8_t prefix66, std::uint8_t prefixF, bool w,
                       std::initializer_list<std::uint8_t> opcode, std::uint8_t regField, std::uint8_t rm)
{
    if (prefix66 != 0)
        Put8(prefix66);
    if (prefixF != 0)
        Put8(prefixF);
    Rex(w, regField & 15, 0, rm & 15);
    for (std::uint8_t byte : opcode)
        Put8(byte);
    Put8(static_cast<std::uint8_t>(0xC0 | (regField & 7) << 3 | (rm & 7)));
}

void Emitter::EncodeRM(std::uint8_t prefix66, std::uint8_t prefixF, bool w,
                       std::initializer_list<std::uint8_t> opcode, const MemRef& operand)
{
    MemRef m = operand;
    if (m.scale != 0 && m.scale != 1 && m.scale != 2 && m.scale != 4 && m.scale != 8)
    {
        Fail(nullptr);
        return;
    }
    if (m.absolute == 0 && m.scale != 0 && (m.index & 7) == 4)
    {
        Fail(nullptr);
        return;
    }
    if (m.NeedsScratch())
    {
        // mov r11, address; the operand becomes [r11].
        Put8(0x49);
        Put8(0xBB);
        Put64(m.absolute);
        m.absolute = 0;
        m.base = r11;
        m.displacement = 0;
        m.scale = 0;
    }
    const std::uint8_t reg = m.regField & 15;
    if (prefix66 != 0)
        Put8(prefix66);
    if (prefixF != 0)
        Put8(prefixF);
    if (m.absolute != 0)
    {
        Rex(w, reg, 0, 0);
        for (std::uint8_t byte : opcode)
            Put8(byte);
        Put8(static_cast<std::uint8_t>((reg & 7) << 3 | 4));
        Put8(0x25);
        Put32(static_cast<std::uint32_t>(m.absolute));
        return;
    }
    const std::uint8_t base = m.base & 15;
    const bool indexed = m.scale != 0;
    Rex(w, reg, indexed ? (m.index & 15) : 0, base);
    for (std::uint8_t byte : opcode)
        Put8(byte);
    std::uint8_t mode = 2;
    if (m.displacement == 0 && (base & 7) != 5)
        mode = 0;
    else if (FitsInt8(m.displacement))
        mode = 1;
    if (indexed)
    {
        const std::uint8_t ss = m.scale == 1 ? 0 : m.scale == 2 ? 1 : m.scale == 4 ? 2 : 3;
        Put8(static_cast<std::uint8_t>(mode << 6 | (reg & 7) << 3 | 4));
        Put8(static_cast<std::uint8_t>(ss << 6 | (m.index & 7) << 3 | (base & 7)));
    }
    else
    {
        Put8(static_cast<std::uint8_t>(mode << 6 | (reg & 7) << 3 | (base & 7)));
        if ((base & 7) == 4)
            Put8(0x24);
    }
    if (mode == 1)
        Put8(static_cast<std::uint8_t>(m.displacement));
    else if (mode == 2)
        Put32(static_cast<std::uint32_t>(m.displacement));
}

void Emitter::Push(const Reg& r)
{
    Rex(false, 0, 0, r.Code());
    Put8(static_cast<std::uint8_t>(0x50 + (r.Code() & 7)));
}

void Emitter::Pop(const Reg& r)
{
    Rex(false, 0, 0, r.Code());
    Put8(static_cast<std::uint8_t>(0x58 + (r.Code() & 7)));
}

void Emitter::Push(MemRef m)
{
    m.regField = 6;
    EncodeRM(0, 0, m.width == 64, {0xFF}, m);
}

void Emitter::PushImm(std::int32_t value)
{
    if (value >= 0 && value <= 127)
    {
        Put8(0x6A);
        Put8(static_cast<std::uint8_t>(value));
        return;
    }
    Put8(0x68);
    Put32(static_cast<std::uint32_t>(value));
}

void Emitter::CallReg(const Reg& r)
{
    EncodeRR(0, 0, WidthOf(r) == 64, {0xFF}, 2, r.Code());
}

void Emitter::JumpReg(const Reg& r)
{
    EncodeRR(0, 0, WidthOf(r) == 64, {0xFF}, 4, r.Code());
}

void Emitter::Mov(const Reg& dst, const Reg& src)
{
    if (dst.IsVector() != src.IsVector())
    {
        Fail(nullptr);
        return;
    }
    if (!dst.IsVector())
    {
        EncodeRR(0, 0, WidthOf(dst) == 64, {0x89}, src.Code(), dst.Code());
        return;
    }
    const std::uint32_t width = WidthOf(dst);
    if (width == 64 || width == 32)
        EncodeRR(0, width == 64 ? 0xF2 : 0xF3, false, {0x0F, 0x10}, dst.Code(), src.Code());
}

void Emitter::Load(const Reg& dst, MemRef src)
{
    src.regField = dst.Code();
    if (dst.IsVector())
    {
        if (src.width == 64 || src.width == 32)
            EncodeRM(0, src.width == 64 ? 0xF2 : 0xF3, false, {0x0F, 0x10}, src);
        return;
    }
    const std::uint32_t width = WidthOf(dst);
    const bool w = src.width == 64;
    if (width == 8)
        EncodeRM(0, 0, w, {0x8A}, src);
    else if (width == 16)
        EncodeRM(0x66, 0, w, {0x8B}, src);
    else
        EncodeRM(0, 0, w, {0x8B}, src);
}

void Emitter::Store(MemRef dst, const Reg& src)
{
    dst.regField = src.Code();
    if (src.IsVector())
    {
        if (dst.width == 64 || dst.width == 32)
            EncodeRM(0, dst.width == 64 ? 0xF2 : 0xF3, false, {0x0F, 0x11}, dst);
        else
            Fail("Unsupported bitmode for xmm register");
        return;
    }
    if (dst.width == 8)
        EncodeRM(0, 0, false, {0x88}, dst);
    else if (dst.width == 16)
        EncodeRM(0x66, 0, false, {0x89}, dst);
    else
        EncodeRM(0, 0, dst.width == 64, {0x89}, dst);
}

void Emitter::MoveMem(MemRef dst, MemRef src, const Reg& temp)
{
    const std::uint32_t width = src.width;
    if (dst.width != width || (width != 8 && width != 16 && width != 32 && width != 64))
    {
        Fail(nullptr);
        return;
    }
    Load(temp.WithWidth(width), src);
    Store(dst, temp.WithWidth(width));
}

void Emitter::LoadSignExtended(const Reg& dst, MemRef src)
{
    src.regField = dst.Code();
    const bool w = src.width == 64;
    switch (WidthOf(dst))
    {
    case 8: EncodeRM(0, 0, w, {0x0F, 0xBE}, src); break;
    case 16: EncodeRM(0, 0, w, {0x0F, 0xBF}, src); break;
    case 32: EncodeRM(0, 0, w, {0x63}, src); break;
    default: EncodeRM(0, 0, w, {0x8B}, src); break;
    }
}

void Emitter::ZeroExtend8(const Reg& dst, const Reg& src)
{
    const std::uint32_t width = WidthOf(dst);
    if (width != 32 && width != 64)
    {
        Fail(nullptr);
        return;
    }
    EncodeRR(0, 0, width == 64, {0x0F, 0xB6}, dst.Code(), src.Code());
}

void Emitter::MovImm(const Reg& dst, std::uint64_t value)
{
    MovImmPlaceholder(dst, value);
}

std::uint8_t* Emitter::MovImmPlaceholder(const Reg& dst, std::uint64_t value)
{
    const std::uint8_t code = dst.Code();
    switch (WidthOf(dst))
    {
    case 8:
        Rex(false, 0, 0, code);
        Put8(static_cast<std::uint8_t>(0xB0 + (code & 7)));
        break;
    case 16:
        Put8(0x66);
        Rex(false, 0, 0, code);
        Put8(static_cast<std::uint8_t>(0xB8 + (code & 7)));
        break;
    case 32:
        Rex(false, 0, 0, code);
        Put8(static_cast<std::uint8_t>(0xB8 + (code & 7)));
        break;
    case 64:
        Rex(true, 0, 0, code);
        Put8(static_cast<std::uint8_t>(0xB8 + (code & 7)));
        break;
    default:
        return nullptr;
    }
    std::uint8_t* immediate = m_pWrite;
    switch (WidthOf(dst))
    {
    case 8: Put8(static_cast<std::uint8_t>(value)); break;
    case 16: Put16(static_cast<std::uint16_t>(value)); break;
    case 32: Put32(static_cast<std::uint32_t>(value)); break;
    default: Put64(value); break;
    }
    return immediate;
}

void Emitter::MovPointer(Reg& dst, const void* pointer)
{
    dst.width = pointer == nullptr ? 32 : 64;
    MovImm(dst, reinterpret_cast<std::uintptr_t>(pointer));
}

void Emitter::AddSubImm(bool subtract, const Reg& r, std::int32_t value)
{
    const bool w = WidthOf(r) == 64;
    if (r.number == rax)
    {
        Rex(w, 0, 0, 0);
        Put8(subtract ? 0x2D : 0x05);
        Put32(static_cast<std::uint32_t>(value));
    }
    else if (FitsInt8(value))
    {
        EncodeRR(0, 0, w, {0x83}, subtract ? 5 : 0, r.Code());
        Put8(static_cast<std::uint8_t>(value));
    }
    else
    {
        EncodeRR(0, 0, w, {0x81}, subtract ? 5 : 0, r.Code());
        Put32(static_cast<std::uint32_t>(value));
    }
}

void Emitter::AddImm(const Reg& r, std::int32_t value)
{
    AddSubImm(false, r, value);
}

void Emitter::SubImm(const Reg& r, std::int32_t value)
{
    AddSubImm(true, r, value);
}

void Emitter::AndImm(const Reg& r, std::int32_t value)
{
    const std::uint32_t width = WidthOf(r);
    if (width == 8)
    {
        EncodeRR(0, 0, false, {0x80}, 4, r.Code());
        Put8(static_cast<std::uint8_t>(value));
    }
    else if (width == 16)
    {
        EncodeRR(0x66, 0, false, {0x81}, 4, r.Code());
        Put16(static_cast<std::uint16_t>(value));
    }
    else if (r.number == rax)
    {
        Rex(width == 64, 0, 0, 0);
        Put8(0x25);
        Put32(static_cast<std::uint32_t>(value));
    }
    else
    {
        EncodeRR(0, 0, width == 64, {0x81}, 4, r.Code());
        Put32(static_cast<std::uint32_t>(value));
    }
}

void Emitter::CmpImm(const Reg& r, std::int32_t value)
{
    const std::uint32_t width = WidthOf(r);
    if (width == 8)
    {
        EncodeRR(0, 0, false, {0x80}, 7, r.Code());
        Put8(static_cast<std::uint8_t>(value));
    }
    else if (width == 16)
    {
        EncodeRR(0x66, 0, false, {0x81}, 7, r.Code());
        Put16(static_cast<std::uint16_t>(value));
    }
    else
    {
        EncodeRR(0, 0, width == 64, {0x81}, 7, r.Code());
        Put32(static_cast<std::uint32_t>(value));
    }
}

void Emitter::And(const Reg& dst, const Reg& src)
{
    const std::uint32_t width = WidthOf(dst);
    if (width == 8)
        EncodeRR(0, 0, false, {0x20}, src.Code(), dst.Code());
    else if (width == 16)
        EncodeRR(0x66, 0, false, {0x21}, src.Code(), dst.Code());
    else
        EncodeRR(0, 0, width == 64, {0x21}, src.Code(), dst.Code());
}

void Emitter::Xor(const Reg& dst, const Reg& src)
{
    if (dst.IsVector() || src.IsVector())
    {
        Fail(nullptr);
        return;
    }
    EncodeRR(0, 0, WidthOf(dst) == 64, {0x31}, src.Code(), dst.Code());
}

void Emitter::Xchg(const Reg& a, const Reg& b)
{
    if (a.number == b.number)
        return;
    const bool w = WidthOf(a) == 64;
    if (a.number == rax || b.number == rax)
    {
        const Reg& other = a.number == rax ? b : a;
        Rex(w, 0, 0, other.Code());
        Put8(static_cast<std::uint8_t>(0x90 + (other.Code() & 7)));
        return;
    }
    EncodeRR(0, 0, w, {0x87}, b.Code(), a.Code());
}

void Emitter::Neg(const Reg& r)
{
    EncodeRR(0, 0, WidthOf(r) == 64, {0xF7}, 3, r.Code());
}

void Emitter::Not(const Reg& r)
{
    if (WidthOf(r) == 8)
        EncodeRR(0, 0, false, {0xF6}, 2, r.Code());
    else
        EncodeRR(0, 0, WidthOf(r) == 64, {0xF7}, 2, r.Code());
}

void Emitter::Div(const Reg& r)
{
    EncodeRR(0, 0, WidthOf(r) == 64, {0xF7}, 6, r.Code());
}

void Emitter::Idiv(const Reg& r)
{
    EncodeRR(0, 0, WidthOf(r) == 64, {0xF7}, 7, r.Code());
}

void Emitter::ShiftCl(std::uint8_t extension, const Reg& r, const Reg& count)
{
    if (count.number != rcx)
    {
        Fail("Can only rotate by ECX");
        return;
    }
    EncodeRR(0, 0, WidthOf(r) == 64, {0xD3}, extension, r.Code());
}

void Emitter::Shl(const Reg& r, const Reg& count)
{
    ShiftCl(4, r, count);
}

void Emitter::Shr(const Reg& r, const Reg& count)
{
    ShiftCl(5, r, count);
}

void Emitter::Sar(const Reg& r, const Reg& count)
{
    ShiftCl(7, r, count);
}

void Emitter::SetCC(JumpType condition, const Reg& r8)
{
    if (condition > 15)
    {
        Fail(nullptr);
        return;
    }
    EncodeRR(0, 0, false, {0x0F, static_cast<std::uint8_t>(0x90 + condition)}, 0, r8.Code());
}

void Emitter::Lea(const Reg& dst, MemRef src)
{
    src.regField = dst.Code();
    EncodeRM(0, 0, true, {0x8D}, src);
}

void Emitter::ArithMem(std::uint8_t opcode, bool twoByte, const Reg& dst, MemRef src)
{
    src.regField = dst.Code();
    const bool w = src.width == 64;
    if (twoByte)
        EncodeRM(0, 0, w, {0x0F, opcode}, src);
    else
        EncodeRM(0, 0, w, {opcode}, src);
}

void Emitter::Add(const Reg& dst, MemRef src)
{
    ArithMem(0x03, false, dst, src);
}

void Emitter::Sub(const Reg& dst, MemRef src)
{
    ArithMem(0x2B, false, dst, src);
}

void Emitter::And(const Reg& dst, MemRef src)
{
    ArithMem(0x23, false, dst, src);
}

void Emitter::Or(const Reg& dst, MemRef src)
{
    ArithMem(0x0B, false, dst, src);
}

void Emitter::Xor(const Reg& dst, MemRef src)
{
    ArithMem(0x33, false, dst, src);
}

void Emitter::Imul(const Reg& dst, MemRef src)
{
    ArithMem(0xAF, true, dst, src);
}

void Emitter::Cmp(const Reg& r, MemRef m)
{
    m.regField = r.Code();
    const bool w = m.width == 64;
    const std::uint32_t width = WidthOf(r);
    if (width == 8)
        EncodeRM(0, 0, w, {0x3A}, m);
    else if (width == 16)
        EncodeRM(0x66, 0, w, {0x3B}, m);
    else
        EncodeRM(0, 0, w, {0x3B}, m);
}

void Emitter::ImulImm(const Reg& dst, MemRef src, std::int32_t value)
{
    src.regField = dst.Code();
    const bool w = src.width == 64;
    if (FitsInt8(value))
    {
        EncodeRM(0, 0, w, {0x6B}, src);
        Put8(static_cast<std::uint8_t>(value));
    }
    else
    {
        EncodeRM(0, 0, w, {0x69}, src);
        Put32(static_cast<std::uint32_t>(value));
    }
}

void Emitter::Xchg(const Reg& r, MemRef m)
{
    m.regField = r.Code();
    const bool w = m.width == 64;
    const std::uint32_t width = WidthOf(r);
    if (width == 8)
        EncodeRM(0, 0, w, {0x86}, m);
    else if (width == 16)
        EncodeRM(0x66, 0, w, {0x87}, m);
    else
        EncodeRM(0, 0, w, {0x87}, m);
}

void Emitter::UnaryMem(std::uint8_t opcode8, MemRef& m, std::uint8_t extension)
{
    m.regField = extension;
    const std::uint8_t opcode = static_cast<std::uint8_t>(opcode8 + 1);
    if (m.width == 8)
        EncodeRM(0, 0, false, {opcode8}, m);
    else if (m.width == 16)
        EncodeRM(0x66, 0, false, {opcode}, m);
    else
        EncodeRM(0, 0, m.width == 64, {opcode}, m);
}

void Emitter::Inc(MemRef& m)
{
    UnaryMem(0xFE, m, 0);
}

void Emitter::Dec(MemRef& m)
{
    UnaryMem(0xFE, m, 1);
}

void Emitter::Not(MemRef& m)
{
    UnaryMem(0xF6, m, 2);
}

void Emitter::Neg(MemRef& m)
{
    UnaryMem(0xF6, m, 3);
}

void Emitter::StoreImm(MemRef& m, std::int32_t value)
{
    m.regField = 0;
    if (m.width == 8)
    {
        EncodeRM(0, 0, false, {0xC6}, m);
        Put8(static_cast<std::uint8_t>(value));
    }
    else if (m.width == 16)
    {
        EncodeRM(0x66, 0, false, {0xC7}, m);
        Put16(static_cast<std::uint16_t>(value));
    }
    else
    {
        EncodeRM(0, 0, m.width == 64, {0xC7}, m);
        Put32(static_cast<std::uint32_t>(value));
    }
}

void Emitter::AndImm(MemRef& m, std::int32_t value)
{
    m.regField = 4;
    EncodeRM(0, 0, m.width == 64, {0x81}, m);
    Put32(static_cast<std::uint32_t>(value));
}

void Emitter::XorImm(MemRef& m, std::int32_t value)
{
    m.regField = 6;
    if (m.width == 8)
    {
        EncodeRM(0, 0, false, {0x80}, m);
        Put8(static_cast<std::uint8_t>(value));
        return;
    }
    EncodeRM(m.width == 16 ? 0x66 : 0, 0, m.width == 64, {0x81}, m);
    if (m.width == 16)
        Put16(static_cast<std::uint16_t>(value));
    else
        Put32(static_cast<std::uint32_t>(value));
}

bool Emitter::ScalarWidth(std::uint32_t width)
{
    if (width == 32 || width == 64)
        return true;
    Fail("Unsupported bitmode for xmm register");
    return false;
}

void Emitter::ScalarMem(bool operandsFit, std::uint32_t scalarWidth, bool w, std::uint8_t opcode, std::uint8_t reg,
                        MemRef src)
{
    if (!operandsFit)
    {
        Fail(nullptr);
        return;
    }
    if (!ScalarWidth(scalarWidth))
        return;
    src.regField = reg;
    EncodeRM(0, scalarWidth == 64 ? 0xF2 : 0xF3, w, {0x0F, opcode}, src);
}

void Emitter::ScalarOp(Scalar op, const Reg& dst, MemRef src)
{
    ScalarMem(dst.IsVector(), src.width, false, static_cast<std::uint8_t>(op), dst.Code(), src);
}

void Emitter::ScalarOp(Scalar op, const Reg& dst, const Reg& src)
{
    if (!dst.IsVector() || !src.IsVector())
    {
        Fail(nullptr);
        return;
    }
    const std::uint32_t width = WidthOf(dst);
    if (!ScalarWidth(width))
        return;
    EncodeRR(0, width == 64 ? 0xF2 : 0xF3, false, {0x0F, static_cast<std::uint8_t>(op)}, dst.Code(), src.Code());
}

void Emitter::ConvertFromInt(const Reg& dst, MemRef src)
{
    ScalarMem(dst.IsVector() && (src.width == 32 || src.width == 64), WidthOf(dst), src.width == 64, 0x2A, dst.Code(),
              src);
}

void Emitter::ConvertFloat(const Reg& dst, MemRef src)
{
    ScalarMem(dst.IsVector(), src.width, false, 0x5A, dst.Code(), src);
}

void Emitter::TruncateToInt(const Reg& dst, MemRef src)
{
    const std::uint32_t width = WidthOf(dst);
    ScalarMem(!dst.IsVector() && (width == 32 || width == 64), src.width, width == 64, 0x2C, dst.Code(), src);
}

void Emitter::UnorderedCompare(const Reg& a, MemRef b)
{
    if (!a.IsVector())
    {
        Fail(nullptr);
        return;
    }
    if (!ScalarWidth(b.width))
        return;
    b.regField = a.Code();
    EncodeRM(b.width == 64 ? 0x66 : 0, 0, false, {0x0F, 0x2E}, b);
}

void Emitter::XorVector(const Reg& dst, const Reg& src)
{
    if (!dst.IsVector() || !src.IsVector())
    {
        Fail(nullptr);
        return;
    }
    EncodeRR(0, 0, false, {0x0F, 0x57}, dst.Code(), src.Code());
}

void Emitter::StorePointer(MemRef& m, std::uint64_t value)
{
    m.width = 64;
    if (value <= 0x7FFFFFFEull)
    {
        StoreImm(m, static_cast<std::int32_t>(value));
        return;
    }
    if (!m.NeedsScratch())
    {
        MovImm(R(r11, 64), value);
        Store(m, R(r11, 64));
        return;
    }
    MemRef half = m.WithWidth(32);
    StoreImm(half, static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
    half.absolute += 4;
    StoreImm(half, static_cast<std::int32_t>(static_cast<std::uint32_t>(value >> 32)));
}

void Emitter::StringCopy(unsigned step)
{
    switch (step)
    {
    case 1: Put8(0xA4); break;
    case 2: Put8(0x66); Put8(0xA5); break;
    case 4: Put8(0xA5); break;
    case 8: Put8(0x48); Put8(0xA5); break;
    default: Fail("Invalid string copy step size."); break;
    }
}

void Emitter::Direction(bool forward)
{
    Put8(forward ? 0xFC : 0xFD);
}

void Emitter::Ret()
{
    Put8(0xC3);
}

void Emitter::JumpTo(JumpType type, const void* target)
{
    const std::int64_t d = Distance(target, m_pWrite);
    if (d >= -126 && d <= 129)
    {
        Put8(type == Unconditional ? 0xEB : static_cast<std::uint8_t>(0x70 + type));
        Put8(static_cast<std::uint8_t>(d - 2));
        return;
    }
    if (type == Unconditional && FitsInt32(d - 5))
    {
        Put8(0xE9);
        Put32(static_cast<std::uint32_t>(d - 5));
        return;
    }
    if (type != Unconditional && FitsInt32(d - 6))
    {
        Put8(0x0F);
        Put8(static_cast<std::uint8_t>(0x80 + type));
        Put32(static_cast<std::uint32_t>(d - 6));
        return;
    }
    // The far form has no condition of its own: a short jump on the opposite condition
    // steps over it.
    if (type != Unconditional)
    {
        Put8(static_cast<std::uint8_t>(0x70 + Inverted(type)));
        Put8(13);
    }
    Put8(0x49);
    Put8(0xBB);
    Put64(reinterpret_cast<std::uintptr_t>(target));
    Put8(0x49);
    Put8(0xFF);
    Put8(0xE3);
}

std::uint8_t* Emitter::JumpShortForward(JumpType type)
{
    Put8(type == Unconditional ? 0xEB : static_cast<std::uint8_t>(0x70 + type));
    std::uint8_t* displacement = m_pWrite;
    Put8(0);
    return displacement;
}

void Emitter::PatchShort(std::uint8_t* displacement)
{
    const std::int64_t d = Distance(m_pWrite, displacement + 1);
    if (!FitsInt8(d))
    {
        Fail("Short jump too long.");
        return;
    }
    Patch8(displacement, static_cast<std::uint8_t>(d));
}

std::uint8_t* Emitter::JumpLongForward(JumpType type)
{
    if (type == Unconditional)
        Put8(0xE9);
    else
    {
        Put8(0x0F);
        Put8(static_cast<std::uint8_t>(0x80 + type));
    }
    std::uint8_t* displacement = m_pWrite;
    Put32(0);
    m_LongJumpReserve += 16;
    return displacement;
}

void Emitter::PatchLong(std::uint8_t* displacement)
{
    const std::int64_t r = Distance(m_pWrite, displacement);
    const Region& current = m_Regions.front();
    const bool inCurrentPage = displacement >= m_pRegionStart && displacement < current.end;
    if (inCurrentPage)
    {
        if (!FitsInt32(r - 4))
        {
            Fail("Inside-page long jump too long. This should never ever happen, somebody screwed the pooch.");
            return;
        }
        Patch32(displacement, static_cast<std::uint32_t>(r - 4));
        m_LongJumpReserve -= 16;
        return;
    }
    if (FitsInt32(r - 4))
    {
        Patch32(displacement, static_cast<std::uint32_t>(r - 4));
        return;
    }
    std::uint8_t* resume = m_pWrite;
    std::uint8_t* trampoline = m_pTrampoline;
    m_pWrite = trampoline;
    Put8(0x49);
    Put8(0xBB);
    Put64(reinterpret_cast<std::uintptr_t>(resume));
    Put8(0x49);
    Put8(0xFF);
    Put8(0xE3);
    const std::int64_t toTrampoline = Distance(trampoline, displacement) - 4;
    if (!FitsInt32(toTrampoline))
        Fail("Multi-page drifting! Can't recover from this.");
    else
        Patch32(displacement, static_cast<std::uint32_t>(toTrampoline));
    m_pTrampoline = m_pWrite;
    m_pWrite = resume;
}

void Emitter::Loop(const void* target, JumpType type)
{
    const std::int64_t d = Distance(target, m_pWrite);
    if (d < -126 || d > 129)
    {
        Fail("Loop offset too far.");
        return;
    }
    std::uint8_t opcode = 0;
    if (type == OnEqual)
        opcode = 0xE1;
    else if (type == OnNotEqual)
        opcode = 0xE0;
    else if (type == Unconditional)
        opcode = 0xE2;
    else
    {
        Fail("Unsupported loop type.");
        return;
    }
    Put8(opcode);
    Put8(static_cast<std::uint8_t>(d - 2));
}

void Emitter::SwitchPage(ExecPage& oldPage, ExecPage& newPage)
{
    JumpTo(Unconditional, newPage.Base() + newPage.Used());
    m_pTrampoline = m_pWrite;
    // One trampoline slot for each long jump still open in the old page.
    if (m_pWrite + m_LongJumpReserve > oldPage.End())
    {
        Fail("Page exceeded...");
        return;
    }
    m_pWrite += m_LongJumpReserve;
    oldPage.MarkUsed(static_cast<std::uint32_t>(m_pWrite - oldPage.Base()));
    m_Regions.insert(m_Regions.begin(), {newPage.Base(), newPage.End(), newPage.WriteOffset()});
    m_pWrite = m_pRegionStart = newPage.Base() + newPage.Used();
    m_LongJumpReserve = 0;
}

std::uint32_t Emitter::PrepareCdeclArgs(const char* kinds, std::initializer_list<CdeclArg> args)
{
    const std::size_t count = kinds != nullptr ? std::strlen(kinds) : 0;
    if (count != args.size() || count > 32)
    {
        Fail(nullptr);
        return 0;
    }
    struct Slot
    {
        bool vector;
        unsigned number;
        bool onStack;
    };
    Slot slots[32];
    unsigned ints = 0;
    unsigned vectors = 0;
    std::uint32_t stackBytes = 0;
    const CdeclArg* arg = args.begin();
    for (std::size_t i = 0; i < count; ++i, ++arg)
    {
        bool vector = false;
        switch (kinds[i])
        {
        case 'c':
        case 'p': break;
        case 'r': vector = arg->reg.IsVector(); break;
        case 'm': vector = arg->mem.isFloat != 0; break;
        default: Fail(nullptr); return 0;
        }
        const unsigned number = vector ? vectors++ : ints++;
        const bool onStack = vector ? number >= kFloatArgRegs : number >= kIntArgRegs;
        slots[i] = {vector, number, onStack};
        if (onStack)
            stackBytes += kStackSlot;
    }
    AlignStack(stackBytes);

    std::uint32_t written = 0;
    const auto bit = [](std::uint8_t number) { return 1u << number; };
    for (std::size_t n = count; n-- > 0;)
    {
        const CdeclArg& a = args.begin()[n];
        const Slot& slot = slots[n];
        const Reg target = slot.onStack ? Reg() : slot.vector ? FloatArgReg(slot.number) : IntArgReg(slot.number);
        switch (kinds[n])
        {
        case 'r':
        {
            const Reg& source = a.reg;
            if (source.number == r15 || source.number == rsp)
            {
                Fail("Cannot use this register for cdecl call wrapper.");
                return 0;
            }
            if (!slot.onStack && source.number == target.number)
            {
                written |= bit(target.number);
                break;
            }
            if ((written & bit(source.number)) != 0)
            {
                Fail("Invalid out-of-order use of argument register.");
                return 0;
            }
            if (!slot.onStack)
            {
                Mov(Reg(*this, target.number, WidthOf(source)), source);
                written |= bit(target.number);
            }
            else if (!source.IsVector())
                Push(source);
            else
            {
                SubImm(R(rsp, 64), 8);
                Store(M(rsp, 0, WidthOf(source) == 64 ? 64 : 32), source);
            }
            break;
        }
        case 'm':
        {
            const MemRef& m = a.mem;
            if (count > 1)
            {
                const bool baseUsed = m.absolute == 0;
                const bool indexUsed = baseUsed && m.scale != 0;
                if ((baseUsed && (IsIntArgReg(m.base) || m.base == r15)) || IsIntArgReg(m.regField) ||
                    m.regField == r15 || m.regField == rsp || (indexUsed && (IsIntArgReg(m.index) || m.index == r15)))
                {
                    Fail("Cannot use this register for cdecl call wrapper address.");
                    return 0;
                }
            }
            if (!slot.onStack)
            {
                Load(Reg(*this, target.number, m.width), m);
                written |= bit(target.number);
            }
            else
                Push(m);
            break;
        }
        default:
        {
            const bool wide = kinds[n] == 'p';
            if (!slot.onStack)
            {
                MovImm(Reg(*this, target.number, wide ? 64 : 32), wide ? a.constant : static_cast<std::uint32_t>(a.constant));
                written |= bit(target.number);
            }
            else if (wide && !FitsInt32(static_cast<std::int64_t>(a.constant)))
            {
                // No push takes a 64-bit immediate.
                MovImm(R(r11, 64), a.constant);
                Push(R(r11));
            }
            else
                PushImm(static_cast<std::int32_t>(a.constant));
            break;
        }
        }
    }
    return stackBytes;
}

void Emitter::FinishCdeclCall(std::uint32_t pushed)
{
    const std::uint32_t misalignment = (m_StackDepth + pushed) % 16;
    const std::uint32_t total = pushed + (misalignment != 0 ? 16 - misalignment : 0);
    if (total != 0)
        AddImm(R(rsp, 64), static_cast<std::int32_t>(total));
}

void Emitter::AlignStack(std::uint32_t toBePushed)
{
    const std::uint32_t misalignment = (m_StackDepth + toBePushed) % 16;
    if (misalignment != 0)
        SubImm(R(rsp, 64), static_cast<std::int32_t>(16 - misalignment));
}

void Emitter::CallAddress(const void* target)
{
    const std::int64_t d = Distance(target, m_pWrite + 5);
    if (FitsInt32(d))
    {
        Put8(0xE8);
        Put32(static_cast<std::uint32_t>(d));
        return;
    }
    const std::uint64_t address = reinterpret_cast<std::uintptr_t>(target);
    if (address <= 0xFFFFFFFFull)
        MovImm(R(r11, 32), address);
    else
        MovImm(R(r11, 64), address);
    CallReg(R(r11, 32));
}

void Emitter::CallCdecl(const void* function, const char* kinds, std::initializer_list<CdeclArg> args)
{
    const std::uint32_t pushed = PrepareCdeclArgs(kinds, args);
    CallAddress(function);
    FinishCdeclCall(pushed);
}

} // namespace assembler
