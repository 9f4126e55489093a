#pragma once

#include "Serialization/CMemDataObject.h"
#include "Serialization/ISerializable.h"

namespace Corvel::Audio::VST3Host {

// A hosted VST3 plug-in's saved state ("version", "bypassed", "chunk", "controllerChunk")
// kept in memory while the plug-in cannot be loaded, so that it survives a save and can
// later be replayed into the plug-in.
class CVST3StateData : public virtual Serialization::ISerializable
{
public:
    CVST3StateData() = default;
    CVST3StateData(const CVST3StateData&) = delete;
    CVST3StateData& operator=(const CVST3StateData&) = delete;
    ~CVST3StateData() override = default;

    // Writes every value held, unchanged.
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    // Keeps each value read; a value the stream lacks is dropped unless the stream holds only
    // part of the state. True when "version", "bypassed" and "chunk" were read, else whether
    // the stream is partial.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    // True when no value of a state is held (nothing was saved for the plug-in).
    bool IsEmpty() const;
    const Serialization::CMemDataObject& GetValues() const { return m_Values; }

private:
    Serialization::CMemDataObject m_Values;
};

} // namespace Corvel::Audio::VST3Host
