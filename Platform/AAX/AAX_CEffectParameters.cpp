/*
 * Gives the host access to an effect's parameters by identifier or index, and saves, restores and
 * compares their values as one binary chunk. Initialize connects the parameter manager and the
 * packet dispatcher to the controller, then lets the derived class set itself up in EffectInit.
 * Value updates mark parameters dirty in the dispatcher, and GenerateCoefficients later dispatches
 * them. MakeParameterChunkData and ReadParameterChunk are the two halves of the chunk format and
 * must change together; GetChunkSize, GetChunk, SetChunk and CompareActiveChunk are built on them.
 */
#include "Platform/AAX/AAX_CEffectParameters.h"

#include "Platform/AAX/AAX_IController.h"
#include "Platform/AAX/AAX_IParameter.h"
#include "Platform/AAX/AAX_SPlugInChunk.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

namespace
{

constexpr std::int32_t cParameterChunkVersion = 1;
// Bytes a value takes in the chunk: the 64 bits of a double.
constexpr std::size_t cValueSize = 8;

// Writes the lowest byte first whatever the machine's byte order: 0x01020304 becomes 04 03 02 01.
void AppendUInt32(std::vector<std::uint8_t>& data, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        data.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Stores the exact bits rather than a rounded text, so a value reads back identical and
// CompareActiveChunk can compare with ==.
void AppendDouble(std::vector<std::uint8_t>& data, double value)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    for (int shift = 0; shift < 64; shift += 8)
        data.push_back(static_cast<std::uint8_t>(bits >> shift));
}

// The data bytes a chunk record of declared size fSize holds; -1 when fSize is below the
// record's own size.
std::int64_t ChunkDataLength(const AAX_SPlugInChunk& chunk)
{
    // fSize counts the record itself as well as its data, so a size equal to the record's own
    // means no data and gives 0, not -1.
    if (chunk.fSize < static_cast<std::int32_t>(sizeof(AAX_SPlugInChunk)))
        return -1;
    return static_cast<std::int64_t>(chunk.fSize) - static_cast<std::int64_t>(sizeof(AAX_SPlugInChunk));
}

// Reads the parameter chunk's entries; false when any part lies outside the data or a value
// is not a normalised number. Later entries of the same identifier replace earlier ones.
bool ReadParameterChunk(const char* data, std::int64_t length, std::map<std::string, double>& values)
{
    values.clear();
    if (length < 4)
        return false;
    // The data starts with a four-byte entry count, lowest byte first. Each entry is one length
    // byte, the identifier without a terminator, and eight value bytes.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data);
    std::uint32_t count = 0;
    for (int i = 0; i < 4; ++i)
        count |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
    std::int64_t offset = 4;
    for (std::uint32_t entry = 0; entry < count; ++entry)
    {
        if (offset + 1 > length)
            return false;
        const std::uint8_t idLength = bytes[offset++];
        // Checked before the identifier and value are read. For one entry "Gain" the data is 4 + 1
        // + 4 + 8 = 17 bytes: at offset 5 a length of 4 ends exactly at 17 and passes, while a
        // length of 5 would need 18 and fails.
        if (idLength == 0 || idLength > AAX_MAX_PARAMETER_ID_LENGTH ||
            offset + idLength + static_cast<std::int64_t>(cValueSize) > length)
            return false;
        std::string identifier(reinterpret_cast<const char*>(bytes + offset), idLength);
        offset += idLength;
        std::uint64_t bits = 0;
        for (std::size_t i = 0; i < cValueSize; ++i)
            bits |= static_cast<std::uint64_t>(bytes[offset + static_cast<std::int64_t>(i)]) << (8 * i);
        offset += static_cast<std::int64_t>(cValueSize);
        double value = 0.0;
        std::memcpy(&value, &bits, sizeof(value));
        // The finite test is needed for NaN, which would pass both range comparisons.
        if (!std::isfinite(value) || value < 0.0 || value > 1.0)
            return false;
        values[identifier] = value;
    }
    // Bytes left over after the last counted entry make the chunk malformed as well.
    return offset == length;
}


// The checks every parameter call shares: the output given, the identifier known.
template <typename Out, typename Read>
AAX_Result WithParameter(const AAX_CParameterManager& manager, AAX_CParamID identifier, Out* out, Read read)
{
    // A missing output is reported before the identifier is looked up, so it wins when both are
    // wrong.
    if (out == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    const AAX_IParameter* parameter = manager.GetParameterByID(identifier);
    return parameter != nullptr ? read(*parameter) : AAX_ERROR_INVALID_PARAMETER_ID;
}

// The overload for calls that change a parameter: it has no output to check and hands the callback
// a parameter that is not const.
template <typename Change>
AAX_Result WithParameter(AAX_CParameterManager& manager, AAX_CParamID identifier, Change change)
{
    AAX_IParameter* parameter = manager.GetParameterByID(identifier);
    return parameter != nullptr ? change(*parameter) : AAX_ERROR_INVALID_PARAMETER_ID;
}

} // namespace

AAX_CEffectParameters::AAX_CEffectParameters() = default;

AAX_CEffectParameters::~AAX_CEffectParameters() = default;

// The order matters: EffectInit may rely on the transport, the delegate, the manager and the
// dispatcher, so all are set up before it runs. When it fails, its result is returned and nothing
// is dispatched.
AAX_Result AAX_CEffectParameters::Initialize(AAX_IController* controller)
{
    if (controller == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    mController = controller;
    mTransport = controller->GetTransport();
    mAutomationDelegate = controller->GetAutomationDelegate();
    mParameterManager.Initialize(mAutomationDelegate);
    mPacketDispatcher.Initialize(controller, &mParameterManager);
    const AAX_Result result = EffectInit();
    if (result != AAX_SUCCESS)
        return result;
    // Marks everything dirty so that the first dispatch covers all parameters and not just those
    // changed during EffectInit.
    mPacketDispatcher.SetAllDirty();
    mPacketDispatcher.Dispatch();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::Uninitialize()
{
    // The manager gets a null delegate before the own pointer is cleared.
    mParameterManager.Initialize(nullptr);
    mAutomationDelegate = nullptr;
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::NotificationReceived(AAX_CTypeID /*type*/, const void* /*data*/,
                                                       std::uint32_t /*size*/)
{
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::EffectInit()
{
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetNumberOfParameters(std::int32_t* count) const
{
    if (count == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    *count = mParameterManager.NumParameters();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetMasterBypassParameter(AAX_CString* identifier) const
{
    if (identifier == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    // An effect has a master bypass only if it registered a parameter under this exact identifier;
    // otherwise the output is emptied along with the error.
    if (mParameterManager.GetParameterByID(AAX_MASTER_BYPASS_ID) == nullptr)
    {
        identifier->Clear();
        return AAX_ERROR_INVALID_PARAMETER_ID;
    }
    identifier->Set(AAX_MASTER_BYPASS_ID);
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterIndex(AAX_CParamID identifier, std::int32_t* index) const
{
    if (index == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    *index = mParameterManager.GetParameterIndex(identifier);
    // For an unknown identifier the output still receives the negative index.
    return *index < 0 ? AAX_ERROR_INVALID_PARAMETER_ID : AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterIDFromIndex(std::int32_t index, AAX_CString* identifier) const
{
    if (identifier == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    const AAX_IParameter* parameter = mParameterManager.GetParameter(index);
    if (parameter == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_INDEX;
    identifier->Set(parameter->Identifier());
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterName(AAX_CParamID identifier, AAX_CString* name) const
{
    return WithParameter(mParameterManager, identifier, name, [&](const AAX_IParameter& p) {
        *name = p.Name();
        return AAX_SUCCESS;
    });
}

AAX_Result AAX_CEffectParameters::GetParameterNameOfLength(AAX_CParamID identifier, AAX_CString* name,
                                                           std::int32_t length) const
{
    return WithParameter(mParameterManager, identifier, name, [&](const AAX_IParameter& p) {
        *name = p.ShortenedName(length);
        return AAX_SUCCESS;
    });
}

AAX_Result AAX_CEffectParameters::GetParameterNormalizedValue(AAX_CParamID identifier, double* value) const
{
    return WithParameter(mParameterManager, identifier, value, [&](const AAX_IParameter& p) {
        *value = p.GetNormalizedValue();
        return AAX_SUCCESS;
    });
}

AAX_Result AAX_CEffectParameters::GetParameterDefaultNormalizedValue(AAX_CParamID identifier, double* value) const
{
    return WithParameter(mParameterManager, identifier, value, [&](const AAX_IParameter& p) {
        *value = p.GetNormalizedDefaultValue();
        return AAX_SUCCESS;
    });
}

AAX_Result AAX_CEffectParameters::GetParameterNumberOfSteps(AAX_CParamID identifier, std::int32_t* steps) const
{
    return WithParameter(mParameterManager, identifier, steps, [&](const AAX_IParameter& p) {
        *steps = static_cast<std::int32_t>(p.GetNumberOfSteps());
        return AAX_SUCCESS;
    });
}

AAX_Result AAX_CEffectParameters::GetParameterType(AAX_CParamID identifier, AAX_EParameterType* type) const
{
    return WithParameter(mParameterManager, identifier, type, [&](const AAX_IParameter& p) {
        *type = p.GetType();
        return AAX_SUCCESS;
    });
}

AAX_Result AAX_CEffectParameters::GetParameterValueString(AAX_CParamID identifier, AAX_CString* text,
                                                          std::int32_t maxLength) const
{
    return WithParameter(mParameterManager, identifier, text, [&](const AAX_IParameter& p) {
        // A negative maxLength selects the overload without a length limit.
        const bool written = maxLength < 0 ? p.GetValueString(text) : p.GetValueString(maxLength, text);
        return written ? AAX_SUCCESS : AAX_ERROR_INVALID_ARGUMENT;
    });
}

AAX_Result AAX_CEffectParameters::GetParameterValueFromString(AAX_CParamID identifier, double* value,
                                                              const AAX_CString& text) const
{
    return WithParameter(mParameterManager, identifier, value, [&](const AAX_IParameter& p) {
        return p.GetNormalizedValueFromString(text, value) ? AAX_SUCCESS : AAX_ERROR_INVALID_ARGUMENT;
    });
}

// Only passes the value to the parameter and marks nothing dirty here;
// UpdateParameterNormalizedValue is the call that stores a value and queues it for the dispatcher.
AAX_Result AAX_CEffectParameters::SetParameterNormalizedValue(AAX_CParamID identifier, double value)
{
    return WithParameter(mParameterManager, identifier, [&](AAX_IParameter& p) {
        p.SetNormalizedValue(value);
        return AAX_SUCCESS;
    });
}

AAX_Result AAX_CEffectParameters::UpdateParameterNormalizedValue(AAX_CParamID identifier, double value)
{
    return WithParameter(mParameterManager, identifier, [&](AAX_IParameter& p) {
        p.UpdateNormalizedValue(value);
        // Without this mark the next GenerateCoefficients would not know of the new value. It sits
        // inside the callback, so unknown identifiers do not reach the dispatcher.
        mPacketDispatcher.SetDirty(identifier);
        return AAX_SUCCESS;
    });
}

AAX_Result AAX_CEffectParameters::TouchParameter(AAX_CParamID identifier)
{
    return WithParameter(mParameterManager, identifier, [&](AAX_IParameter& p) {
        p.Touch();
        return AAX_SUCCESS;
    });
}

AAX_Result AAX_CEffectParameters::ReleaseParameter(AAX_CParamID identifier)
{
    return WithParameter(mParameterManager, identifier, [&](AAX_IParameter& p) {
        p.Release();
        return AAX_SUCCESS;
    });
}

// Dispatches what has been marked dirty since the last time and passes the dispatcher's result on.
AAX_Result AAX_CEffectParameters::GenerateCoefficients()
{
    return mPacketDispatcher.Dispatch();
}

AAX_Result AAX_CEffectParameters::GetNumberOfChanges(std::int32_t* changes) const
{
    if (changes == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    *changes = mNumPlugInChanges.load();
    return AAX_SUCCESS;
}

// Must agree with GetChunkIDFromIndex, which accepts index 0 alone. A derived class that adds
// chunks has to extend both, and the calls that take a chunk identifier.
AAX_Result AAX_CEffectParameters::GetNumberOfChunks(std::int32_t* count) const
{
    if (count == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    *count = 1;
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetChunkIDFromIndex(std::int32_t index, AAX_CTypeID* chunkID) const
{
    if (chunkID == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    if (index != 0)
    {
        *chunkID = 0;
        return AAX_ERROR_INVALID_CHUNK_INDEX;
    }
    *chunkID = AAX_PARAMETER_CHUNK_ID;
    return AAX_SUCCESS;
}

// Builds the whole data just to measure it. The size depends on which parameters are saved and how
// long their identifiers are, not on their values, so a value that changes before GetChunk does
// not alter it.
AAX_Result AAX_CEffectParameters::GetChunkSize(AAX_CTypeID chunkID, std::uint32_t* size)
{
    if (size == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    if (chunkID != AAX_PARAMETER_CHUNK_ID)
    {
        *size = 0;
        return AAX_ERROR_INVALID_CHUNK_ID;
    }
    *size = AAX_ChunkSizeForData(static_cast<std::uint32_t>(MakeParameterChunkData().size()));
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetChunk(AAX_CTypeID chunkID, AAX_SPlugInChunk* chunk)
{
    if (chunk == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    if (chunkID != AAX_PARAMETER_CHUNK_ID)
        return AAX_ERROR_INVALID_CHUNK_ID;
    const std::vector<std::uint8_t> data = MakeParameterChunkData();
    const std::uint32_t size = AAX_ChunkSizeForData(static_cast<std::uint32_t>(data.size()));
    // The host sized the record from GetChunkSize; a smaller one would be overrun.
    if (chunk->fSize < static_cast<std::int32_t>(size))
        return AAX_ERROR_INCORRECT_CHUNK_SIZE;
    // On entry fSize is the room the caller provides; on return it is the size actually used,
    // which may be smaller.
    chunk->fSize = static_cast<std::int32_t>(size);
    chunk->fVersion = cParameterChunkVersion;
    chunk->fChunkID = AAX_PARAMETER_CHUNK_ID;
    // Clears the whole name field first so that no leftover bytes of the caller's buffer end up in
    // a saved chunk.
    std::memset(chunk->fName, 0, sizeof(chunk->fName));
    static constexpr char cName[] = "Parameters";
    std::memcpy(chunk->fName, cName, sizeof(cName));
    std::memcpy(chunk->fData, data.data(), data.size());
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::SetChunk(AAX_CTypeID chunkID, const AAX_SPlugInChunk* chunk)
{
    if (chunk == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    // The identifier asked for and the one inside the record must both match.
    if (chunkID != AAX_PARAMETER_CHUNK_ID || chunk->fChunkID != AAX_PARAMETER_CHUNK_ID)
        return AAX_ERROR_INVALID_CHUNK_ID;
    const std::int64_t length = ChunkDataLength(*chunk);
    if (length < 0)
        return AAX_ERROR_INCORRECT_CHUNK_SIZE;
    // The chunk is read completely before any parameter changes, so a malformed one leaves the
    // effect as it was. The map also means that updates run in identifier order, not in chunk
    // order.
    std::map<std::string, double> values;
    if (!ReadParameterChunk(chunk->fData, length, values))
        return AAX_ERROR_MALFORMED_CHUNK;
    // Unknown identifiers belong to another version of the effect and are skipped.
    for (const auto& [identifier, value] : values)
    {
        // The save filter applies to loading too: a filtered parameter keeps its current value
        // even when the chunk holds one. Parameters that the chunk does not mention stay unchanged
        // as well.
        if (mParameterManager.GetParameterByID(identifier.c_str()) != nullptr &&
            !IsParameterFilteredOnSave(identifier.c_str()))
            UpdateParameterNormalizedValue(identifier.c_str(), value);
    }
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::CompareActiveChunk(const AAX_SPlugInChunk* chunk, bool* isEqual)
{
    if (chunk == nullptr || isEqual == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    // A chunk of another kind says nothing about the parameters, so it counts as equal.
    if (chunk->fChunkID != AAX_PARAMETER_CHUNK_ID)
    {
        *isEqual = true;
        return AAX_SUCCESS;
    }
    *isEqual = false;
    const std::int64_t length = ChunkDataLength(*chunk);
    std::map<std::string, double> stored;
    // A damaged chunk is reported as different, not as an error.
    if (length < 0 || !ReadParameterChunk(chunk->fData, length, stored))
        return AAX_SUCCESS;
    std::map<std::string, double> current;
    // The current values pass through the same writer and reader as a saved chunk, so filtering
    // and clamping affect them alike. Comparing maps ignores the order of entries, but the values
    // must match exactly.
    const std::vector<std::uint8_t> data = MakeParameterChunkData();
    ReadParameterChunk(reinterpret_cast<const char*>(data.data()), static_cast<std::int64_t>(data.size()), current);
    *isEqual = stored == current;
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetCurveData(AAX_CTypeID /*curveType*/, const float* /*values*/,
                                               std::uint32_t /*count*/, float* /*output*/)
{
    return AAX_ERROR_UNIMPLEMENTED;
}

AAX_Result AAX_CEffectParameters::GetCustomData(AAX_CTypeID /*blockID*/, std::uint32_t /*size*/, void* /*data*/,
                                                std::uint32_t* written)
{
    // Sets the count even though the call is refused, so a caller that ignores the result sees no
    // data.
    if (written != nullptr)
        *written = 0;
    return AAX_ERROR_UNIMPLEMENTED;
}

// Excludes a parameter from the chunk: it is neither written, nor restored by SetChunk, nor part
// of the current side in CompareActiveChunk. Naming it twice has no further effect.
void AAX_CEffectParameters::FilterParameterIDOnSave(AAX_CParamID identifier)
{
    if (identifier != nullptr)
        mFilteredParameters.insert(identifier);
}

bool AAX_CEffectParameters::IsParameterFilteredOnSave(AAX_CParamID identifier) const
{
    return identifier != nullptr && mFilteredParameters.count(identifier) != 0;
}

std::vector<std::uint8_t> AAX_CEffectParameters::MakeParameterChunkData() const
{
    std::vector<std::uint8_t> data;
    std::uint32_t count = 0;
    // Reserves the four count bytes; the count is known only after the loop, since some parameters
    // are skipped.
    AppendUInt32(data, 0);
    for (std::int32_t i = 0; i < mParameterManager.NumParameters(); ++i)
    {
        const AAX_IParameter* parameter = mParameterManager.GetParameter(i);
        const std::string identifier = parameter->Identifier();
        // Leaves out identifiers that ReadParameterChunk would reject; a single empty or overlong
        // one would make the whole chunk unreadable. The limit of 31 also lets the length fit in
        // one byte.
        if (IsParameterFilteredOnSave(identifier.c_str()) || identifier.empty() ||
            identifier.size() > static_cast<std::size_t>(AAX_MAX_PARAMETER_ID_LENGTH))
            continue;
        data.push_back(static_cast<std::uint8_t>(identifier.size()));
        data.insert(data.end(), identifier.begin(), identifier.end());
        // Clamped because the reader refuses the entire chunk for one value outside 0 to 1;
        // 1.0000001 is saved as 1.0.
        AppendDouble(data, std::clamp(parameter->GetNormalizedValue(), 0.0, 1.0));
        ++count;
    }
    // Fills in the reserved bytes, lowest first: three saved parameters give 03 00 00 00.
    for (int i = 0; i < 4; ++i)
        data[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(count >> (8 * i));
    return data;
}
