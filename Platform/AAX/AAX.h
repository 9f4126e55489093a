#pragma once

// The AAX plug-in interface, base part: scalar types, result codes and the numbers that
// descriptions, controllers and notifications exchange. Both sides of the interface are
// built by the same compiler, so the interfaces are plain C++ abstract classes.

#include <cstdint>

using AAX_Result = std::int32_t;
using AAX_CTypeID = std::uint32_t;      // a four-character code
using AAX_CFieldIndex = std::int32_t;   // a field of a component's algorithm context
using AAX_CPropertyValue = std::int32_t;
using AAX_CSampleRate = float;
using AAX_CParamID = const char*;       // a parameter identifier: at most 31 characters
using AAX_CProcPtrID = std::int32_t;
using AAX_EStemFormat = std::int32_t;   // low 16 bits: the channel count
using AAX_EProperty = std::int32_t;

// A four-character code, the first character in the highest byte.
constexpr AAX_CTypeID AAX_FourCC(const char (&text)[5])
{
    return (AAX_CTypeID(std::uint8_t(text[0])) << 24) | (AAX_CTypeID(std::uint8_t(text[1])) << 16) |
           (AAX_CTypeID(std::uint8_t(text[2])) << 8) | AAX_CTypeID(std::uint8_t(text[3]));
}

// Result codes. The first three are the host contract's; the others are this layer's own.
enum : AAX_Result
{
    AAX_SUCCESS = 0,
    AAX_ERROR_NULL_OBJECT = -20004,
    AAX_ERROR_UNIMPLEMENTED = -20009,

    AAX_ERROR_INVALID_ARGUMENT = -20101,
    AAX_ERROR_INVALID_PARAMETER_ID = -20102,
    AAX_ERROR_INVALID_PARAMETER_INDEX = -20103,
    AAX_ERROR_DUPLICATE_PARAMETER_ID = -20104,
    AAX_ERROR_INVALID_CHUNK_INDEX = -20105,
    AAX_ERROR_INVALID_CHUNK_ID = -20106,
    AAX_ERROR_INCORRECT_CHUNK_SIZE = -20107,
    AAX_ERROR_MALFORMED_CHUNK = -20108,
    AAX_ERROR_NOT_INITIALIZED = -20109,
    AAX_ERROR_INVALID_FIELD_INDEX = -20110,
    AAX_ERROR_POST_PACKET_FAILED = -20111,
    AAX_ERROR_DUPLICATE_EFFECT_ID = -20112,
    AAX_ERROR_FULL = -20113
};

// The longest parameter identifier a host keeps.
constexpr int AAX_MAX_PARAMETER_ID_LENGTH = 31;

constexpr std::int32_t AAX_STEM_FORMAT_CHANNEL_COUNT(AAX_EStemFormat format)
{
    return format & 0xFFFF;
}

// Component properties whose meaning the plug-in relies on; other numbers are passed as is.
enum : AAX_EProperty
{
    AAX_eProperty_ManufacturerID = 11,
    AAX_eProperty_ProductID = 12,
    AAX_eProperty_PlugInID_Native = 13,
    AAX_eProperty_PlugInID_AudioSuite = 14,
    AAX_eProperty_InputStemFormat = 51,
    AAX_eProperty_OutputStemFormat = 52
};

// The creators an effect descriptor registers with AddProcPtr.
enum : AAX_CProcPtrID
{
    kAAX_ProcPtrID_Create_EffectParameters = 0,
    kAAX_ProcPtrID_Create_EffectGUI = 1
};

enum AAX_EParameterType : std::int32_t
{
    AAX_eParameterType_Continuous = 0,
    AAX_eParameterType_Discrete = 1
};

enum AAX_EMIDINodeType : std::int32_t
{
    AAX_eMIDINodeType_LocalInput = 0,
    AAX_eMIDINodeType_LocalOutput = 1
};

// A data port receives the packets that the controller's PostPacket sends to its field.
enum AAX_EDataInPortType : std::int32_t
{
    AAX_eDataInPortType_Unbuffered = 0,
    AAX_eDataInPortType_Packet = 1
};

enum AAX_EResourceType : std::int32_t
{
    AAX_eResourceType_None = 0,
    AAX_eResourceType_PageTable = 1,           // a page-table file name
    AAX_eResourceType_PageTableDirectory = 2   // the folder that holds the page-table files
};

// A host's answer to a feature question; a property map entry of a feature holds 2 for a
// supported item.
enum AAX_ESupportLevel : std::int32_t
{
    AAX_eSupportLevel_Uninitialized = 0,
    AAX_eSupportLevel_Unsupported = 1,
    AAX_eSupportLevel_Supported = 2,
    AAX_eSupportLevel_Disabled = 3,
    AAX_eSupportLevel_ByProperty = 4
};

// Features a description host can be asked about.
using AAX_Feature_UID = AAX_CTypeID;
constexpr AAX_Feature_UID AAX_eFeature_StemFormat = AAX_FourCC("Fstm");

// Notifications between host and plug-in.
constexpr AAX_CTypeID AAX_eNotificationEvent_TransportStateChanged = AAX_FourCC("AXts");
constexpr AAX_CTypeID AAX_eNotificationEvent_ParameterNameChanged = AAX_FourCC("AXpm");

// Curve queries.
constexpr AAX_CTypeID AAX_eCurveType_Dynamics = AAX_FourCC("AXdy");
constexpr AAX_CTypeID AAX_eCurveType_EQ = AAX_FourCC("AXeq");

// The identifier of the parameter chunk that AAX_CEffectParameters itself keeps.
constexpr AAX_CTypeID AAX_PARAMETER_CHUNK_ID = AAX_FourCC("Cvpc");

// A size in pixels: vertical first.
struct AAX_Point
{
    float vert = 0.0f;
    float horz = 0.0f;
};

// The time-code frame rate codes a transport reports; other values are not valid codes.
enum AAX_EFrameRate : std::int32_t
{
    AAX_eFrameRate_Undeclared = 0,
    AAX_eFrameRate_24Frame = 1,
    AAX_eFrameRate_25Frame = 2,
    AAX_eFrameRate_2997NonDrop = 3,
    AAX_eFrameRate_2997DropFrame = 4,
    AAX_eFrameRate_30NonDrop = 5,
    AAX_eFrameRate_30DropFrame = 6,
    AAX_eFrameRate_23976 = 7
};
