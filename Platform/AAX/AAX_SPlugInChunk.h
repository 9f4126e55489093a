#pragma once

// A chunk of plug-in state as hosts store it: a 56-byte header and the data. fSize is the
// record size that GetChunkSize announced: sizeof (AAX_SPlugInChunk) (60) plus the data
// length, so a host that allocates fSize bytes leaves room for the whole data.

#include "Platform/AAX/AAX.h"

#include <cstddef>
#include <cstdint>

struct AAX_SPlugInChunk
{
    std::int32_t fSize;
    std::int32_t fVersion;
    AAX_CTypeID fManufacturerID;
    AAX_CTypeID fProductID;
    AAX_CTypeID fPlugInID;
    AAX_CTypeID fChunkID;
    unsigned char fName[32];   // NUL-terminated
    char fData[1];             // fSize - 60 bytes and more follow
};

static_assert(offsetof(AAX_SPlugInChunk, fChunkID) == 20, "chunk identifier at byte 20");
static_assert(offsetof(AAX_SPlugInChunk, fName) == 24, "chunk name at byte 24");
static_assert(offsetof(AAX_SPlugInChunk, fData) == 56, "chunk data at byte 56");
static_assert(sizeof(AAX_SPlugInChunk) == 60, "the record counts 60 bytes ahead of its data");

// The size GetChunkSize announces for data of dataLength bytes.
constexpr std::uint32_t AAX_ChunkSizeForData(std::uint32_t dataLength)
{
    return static_cast<std::uint32_t>(sizeof(AAX_SPlugInChunk)) + dataLength;
}
