#pragma once

#include "Serialization/CMemDataObject.h"
#include "Serialization/ISerializable.h"

namespace Corvel::Audio::AUHost {

// A hosted Audio Unit's saved state ("version", "bypassed", "auId.type", "auId.subType",
// "auId.manufacturer", "chunk") kept in memory while the Audio Unit is missing, so that it
// survives a save unchanged and can later be replayed into the Audio Unit.
class CAUStateData : public virtual Serialization::ISerializable
{
public:
    CAUStateData() = default;
    CAUStateData(const CAUStateData& other) : m_Values(other.m_Values) {}
    CAUStateData& operator=(const CAUStateData&) = delete;
    ~CAUStateData() override = default;

    // Writes every value held, unchanged; always true.
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    // Keeps each of the six values read; a value the stream lacks is dropped unless the
    // stream holds only part of a state. True when all six were read, else whether the
    // stream is partial.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    // True when no value of a state is held (nothing was saved for the Audio Unit).
    bool IsEmpty() const;
    const Serialization::CMemDataObject& GetValues() const { return m_Values; }

private:
    Serialization::CMemDataObject m_Values;
};

} // namespace Corvel::Audio::AUHost
