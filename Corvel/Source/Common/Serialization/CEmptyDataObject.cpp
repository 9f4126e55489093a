#include "Serialization/CEmptyDataObject.h"

namespace Corvel::Serialization {

CEmptyDataObject::CEmptyDataObject(bool partial, const Containers::INamedAttributes* context)
    : m_bPartial(partial)
    , m_pContext(context)
{
}

bool CEmptyDataObject::IsPartial() const { return m_bPartial; }
bool CEmptyDataObject::ReadBool(const char*, bool&) const { return false; }
bool CEmptyDataObject::ReadInt32(const char*, int32_t&) const { return false; }
bool CEmptyDataObject::ReadInt64(const char*, int64_t&) const { return false; }
bool CEmptyDataObject::ReadFloat(const char*, float&) const { return false; }
bool CEmptyDataObject::ReadDouble(const char*, double&) const { return false; }
bool CEmptyDataObject::ReadString(const char*, char*&) const { return false; }
bool CEmptyDataObject::ReadData(const char*, void*&, int32_t&) const { return false; }
bool CEmptyDataObject::ReadData64(const char*, void*&, uint64_t&) const { return false; }
bool CEmptyDataObject::ReadObject(const char*, IDeSerialize&) const { return false; }
bool CEmptyDataObject::ReadBuffer(const char*, void*, uint64_t&) const { return false; }
const Containers::INamedAttributes* CEmptyDataObject::GetContext() const { return m_pContext; }

bool CEmptyDataObject::WriteBool(const char*, const bool&) { return false; }
bool CEmptyDataObject::WriteInt32(const char*, const int32_t&) { return false; }
bool CEmptyDataObject::WriteInt64(const char*, const int64_t&) { return false; }
bool CEmptyDataObject::WriteFloat(const char*, const float&) { return false; }
bool CEmptyDataObject::WriteDouble(const char*, const double&) { return false; }
bool CEmptyDataObject::WriteString(const char*, const char*) { return false; }
bool CEmptyDataObject::WriteData(const char*, const void*, uint64_t) { return false; }
bool CEmptyDataObject::WriteObject(const char*, const ISerialize&) { return false; }

} // namespace Corvel::Serialization
