// Writes the seed corpora of the fuzz targets with the project's own writers:
// documents saved by CXmlDataObject from memory objects, functions, audio data,
// MIDI settings and model states; WAV files from our WAV writer (FLAC and AIFF
// through the decoding library, which has no writer of ours); formulas, texts
// and paths as the parsers take them. Each file starts with the target's choice
// byte. Usage: WriteFuzzSeeds <corpus folder> (Tests/Fuzz/Corpus).

#include "AppEngine/CModelState.h"
#include "Audio/MIDI/CMIDIActionTriggerSetting.h"
#include "Audio/MIDI/CMIDICCSetting.h"
#include "Audio/MIDI/CMIDIRoutingTable.h"
#include "Audio/Plugin/CDSPStatePropertyValue.h"
#include "Audio/PluginHost/AudioDataFunctions.h"
#include "Audio/PluginHost/CAudioData.h"
#include "Audio/PluginHost/CAudioDataPropertyValue.h"
#include "Core/Base64.h"
#include "Core/CCharString.h"
#include "Core/FormatNumber.h"
#include "Math/CBinaryFunctionFormulaBuilder.h"
#include "Math/CConstantFormulaBuilder.h"
#include "Math/CFunctionFormulaBuilder.h"
#include "Math/CSweptValues.h"
#include "Math/LookupTableFunctions.h"
#include "Serialization/CMemDataObject.h"
#include "Serialization/CTypeSerializer.h"
#include "Serialization/CXmlDataObject.h"
#include "Tests/Audio/VSTHost/VSTPresetFixtures.h"
#include "Tests/Fuzz/FuzzModel.h"
#include "Tests/Math/LookupTableSamples.h"
#include "Tests/Serialization/CallbackSerializers.h"

#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace Corvel;
namespace fs = std::filesystem;
using Serialization::CMemDataObject;
using Serialization::CXmlDataObject;
using Serialization::IWriteDataStream;

namespace {

// Set by main before the first writer runs; Seed builds each path from it.
fs::path g_Root;
// Counts failures instead of stopping at the first, so that one run tries the other seeds too;
// main turns a count above zero into exit status 1.
int g_Failures = 0;

// Writes one corpus file, the choice byte followed by the payload. The payload goes out by its
// size, so NUL bytes inside it survive, and truncation lets a second run replace the files of the
// first.
void Seed(const char* target, const std::string& name, std::uint8_t choice, const std::string& payload)
{
    const fs::path folder = g_Root / target;
    fs::create_directories(folder);
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.put(static_cast<char>(choice));
    out.write(payload.data(), static_cast<std::streamsize>(payload.size()));
    // The error state of a stream sticks, so this one test covers a failed open, a failed put and
    // a failed write.
    if (!out)
    {
        std::fprintf(stderr, "cannot write %s/%s\n", target, name.c_str());
        ++g_Failures;
    }
}

// Gives the document's text, or an empty string and one more failure when saving fails. The array
// is freed on both paths, and delete[] accepts null.
std::string Saved(const CXmlDataObject& document)
{
    char* text = nullptr;
    std::string result;
    if (document.SaveToString(text) && text != nullptr)
        result = text;
    else
        ++g_Failures;
    delete[] text;
    return result;
}

// The document holding what the serializer writes, at the root or under a name.
std::string Document(const char* root, std::int32_t mode, const Serialization::ISerialize& source,
                     const char* name = nullptr)
{
    CXmlDataObject document(root, mode);
    // With a name the source becomes a nested object under it; without one it writes its values
    // directly into the root. After a failure the text is still saved and returned, but the
    // failure count makes the run end with status 1.
    const bool written = name != nullptr ? document.WriteObject(name, source) : source.Serialize(document);
    if (!written)
    {
        std::fprintf(stderr, "a seed of %s could not be written\n", root);
        ++g_Failures;
    }
    return Saved(document);
}

// Reads in binary so that the bytes stay as they are on disk. A file that cannot be opened gives
// an empty string.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Shared by the XML and the memory object seeds. The values are ones that are easy to lose: 1 <<
// 40 does not fit in 32 bits, a third has no exact decimal form, the title needs XML escaping, and
// the blob starts with a zero byte, so its length must be passed along.
void FillValues(IWriteDataStream& stream)
{
    stream.WriteBool("on", true);
    stream.WriteInt32("count", -42);
    stream.WriteInt64("frames", 1LL << 40);
    stream.WriteFloat("gain", 0.5f);
    stream.WriteDouble("ratio", 1.0 / 3.0);
    stream.WriteString("title", "Clean & <warm>");
    const unsigned char bytes[] = {0, 1, 2, 250, 255};
    stream.WriteData("blob", bytes, sizeof bytes);
}

void WriteXmlSeeds()
{
    const Test::CWriteWith nested([](IWriteDataStream& stream) {
        stream.WriteDouble("x", -2.5);
        stream.WriteString("name", "inner");
        return true;
    });
    // Holds nested by reference, so nested must be declared first and outlive each Document call
    // below.
    const Test::CWriteWith values([&nested](IWriteDataStream& stream) {
        FillValues(stream);
        stream.WriteObject("group", nested);
        return true;
    });
    // The same number picks the layout the document is written in and the choice byte the target
    // reads, so the two always agree here.
    for (std::int32_t mode = 0; mode < 3; ++mode)
        Seed("XmlDataObject", "values-mode" + std::to_string(mode), static_cast<std::uint8_t>(mode),
             Document("Root", mode, values));
    // Bit 2 asks the target for the partial view; the low bits must repeat mode 1, in which the
    // document is written.
    Seed("XmlDataObject", "values-partial", 4 | 1, Document("Root", 1, values));
}

// Returns a new object that the caller must delete. One inner name contains spaces, which an XML
// element name cannot, so writing the object as XML has to deal with such a name.
CMemDataObject* MakeMemObject()
{
    auto* object = new CMemDataObject();
    FillValues(*object);
    CMemDataObject inner;
    inner.WriteDouble("x", 0.25);
    inner.WriteString("not a name", "stored encoded");
    object->WriteObject("inner", inner);
    return object;
}

void WriteMemSeeds()
{
    const std::unique_ptr<CMemDataObject> object(MakeMemObject());
    for (std::int32_t mode = 0; mode < 3; ++mode)
        Seed("MemDataObject", "state-mode" + std::to_string(mode), static_cast<std::uint8_t>(mode),
             Document("Root", mode, *object, "state"));
    Seed("MemDataObject", "root-partial", 8 | 4, Document("Root", 0, *object));
}

// Builds three states that differ in small ways, then joins them to lists of steps. State 0 has a
// = 0 and no group; state 1 has a = 1, b = "one" and c = 7; state 2 has a = 2, b back at "other"
// and c = 14.
void WriteHistorySeeds()
{
    std::vector<std::string> documents;
    for (int i = 0; i < 3; ++i)
    {
        CMemDataObject state;
        state.WriteDouble("a", i);
        state.WriteString("b", i == 1 ? "one" : "other");
        if (i > 0)
        {
            CMemDataObject group;
            group.WriteInt32("c", i * 7);
            state.WriteObject("group", group);
        }
        documents.push_back(Document("Root", 0, state, "state"));
    }
    // Steps (see HistoryFuzz.cpp, by value modulo 7): 7 read, 1 save, 2 undo, 3 redo,
    // 4 update, 5 edit, 6 clear; a NUL ends them.
    const std::string whole = "\x07\x01\x07\x01\x07\x01\x02\x02\x03\x05\x01\x02\x04\x03";
    // Some steps are written above 7 to exercise the modulo: 0x0d is 13, which leaves 6, a clear,
    // and 0x85 is 133, which leaves 0, a read just as 7 is.
    const std::string edits = "\x07\x01\x05\x0d\x01\x85\x01\x02\x02\x03\x06\x07\x01\x02";
    std::string payload = whole;
    // The NUL is built as a string of length one, because a "\0" literal would convert to an empty
    // string. The first NUL ends the steps, and each later one separates two documents.
    for (const std::string& document : documents)
        payload += std::string(1, '\0') + document;
    Seed("History", "whole", 0, payload);
    Seed("History", "differential", 1, payload);
    payload = edits;
    for (const std::string& document : documents)
        payload += std::string(1, '\0') + document;
    Seed("History", "edits-maximum2", 1 | (3 << 1), payload);
}

// Each row holds the choice byte, as the first character of a string, and the formula.
// WriteFunctionSeeds picks rows 0, 1 and 3 by index, so moving rows changes what it parses.
const char* const kFormulas[][2] = {
    {"\x00", "sin(pi / 4) * 2 + max(1, 3) % 2"},
    {"\x01", "if(x < 0, -x, x) * 0.5 + sqrt(abs(x)) - floor(x / 3)"},
    {"\x01", "exp(-x * x) + log(1 + x ^ 2) + bitvalue(x, 2) + round(tanh(x))"},
    {"\x02", "if(x > y && !(x == 1) || y != 2, min(x, 2 * y), -pi) + cosh(y)"},
    {"\x03", "dsp.sample_rate / bands[2].gain + level * 2"},
    {"\x04", "x * k + curve(x) + c(c(3))"},
    {"\x05", "x * k + s(x, y) - surface(y, x)"},
};

void WriteFormulaSeeds()
{
    int index = 0;
    // Seeds are named by row position, so a row inserted in the middle shifts the names of those
    // after it.
    for (const auto& formula : kFormulas)
        Seed("Formula", "formula" + std::to_string(index++), static_cast<std::uint8_t>(formula[0][0]), formula[1]);
}

// Builds one function of each kind and saves it through the type serializer. The formulas come
// from kFormulas: row 0 has no variable, row 1 uses x, and row 3 uses x and y, matching the parser
// each is given to.
void WriteFunctionSeeds()
{
    const std::unique_ptr<Math::IFunction> composite(Math::ParseFunctionFormula(kFormulas[1][1], "x"));
    const std::unique_ptr<Math::IConstant> constant(Math::ParseConstantFormula(kFormulas[0][1]));
    Math::CBinaryFunctionFormulaBuilder builder("x", "y");
    const std::unique_ptr<Math::IBinaryFunction> binary(builder.ParseAndBuild(kFormulas[3][1]));
    const std::vector<double> samples{0.0, 0.5, -0.25, 1.0, 0.75};
    const Math::CFloatSplineLUTFunction spline(Test::MakeTable<Math::CFloatSplineTable>(samples, -3, 3));
    const Math::CDoubleLinearLUTFunction linear(Test::MakeTable<Math::CDoubleLinearTable>(samples, 0, 1));
    Math::CSweptValues swept;
    swept.SetPointsCount(8);
    swept.SetDuration(2.5);
    // Adds the points (0, 0), (0.5, 1), (1, 4), (1.5, 9) and (2, 16), fewer than the points count
    // of 8 and ending before the duration of 2.5.
    for (int i = 0; i < 5; ++i)
        swept.AddPoint(i * 0.5, i * i);
    // The functions are dereferenced below, so one formula that fails to parse skips the whole
    // group and counts as a single failure.
    if (composite == nullptr || constant == nullptr || binary == nullptr)
    {
        ++g_Failures;
        return;
    }
    // Packs the kind into the low bits and the mode from bit 2 up, and writes the document in that
    // same mode: binary is 2 | (1 << 2) = 6. The composite-mode2 call passes a further bit, 16,
    // along with its kind.
    auto seed = [](const char* name, std::uint8_t kind, std::int32_t mode, const Serialization::ITypeSerializable& f) {
        Seed("FunctionDocument", name, static_cast<std::uint8_t>(kind | (mode << 2)),
             Document("function", mode, Serialization::CTypeSerializer(&f)));
    };
    seed("constant", 0, 0, *constant);
    seed("composite", 1, 0, *composite);
    seed("composite-mode2", 1 | 16, 2, *composite);
    seed("binary", 2, 1, *binary);
    seed("spline-lut", 1, 0, spline);
    seed("linear-lut", 1, 1, linear);
    seed("swept", 1, 0, swept);
}

// Makes two channels of predictable samples, either in one shared interleaved block or in
// separately allocated channels, so that the writers meet both memory layouts.
std::unique_ptr<Audio::CAudioData> MakeAudio(bool interleaved, std::int32_t frames, double rate)
{
    auto data = std::make_unique<Audio::CAudioData>();
    data->SetSampleRate(rate);
    if (interleaved)
    {
        data->ResizeChannels(2);
        data->SetSamplesCount(frames);
        // Both channels point into this block, channel 0 from index 0 and channel 1 from index 1,
        // each in steps of 2, so frame 3 is block[6] and block[7]. It is not freed here; the two
        // SetChannel calls differ in their last argument, true for channel 0 only.
        auto* block = new float[static_cast<std::size_t>(frames) * 2];
        for (std::int32_t i = 0; i < frames * 2; ++i)
            block[i] = 0.5f * std::sin(0.3f * static_cast<float>(i));
        data->SetChannel(0, block, frames, 0, 2, true);
        data->SetChannel(1, block, frames, 1, 2, false);
    }
    else
    {
        data->AllocateChannels(2, frames);
        // Each channel is a falling ramp with its own start, 0.25 and 0.5, so exchanged channels
        // would show. Frame 10 of channel 0 is 0.25 - 0.1 = 0.15.
        for (std::int32_t k = 0; k < 2; ++k)
            for (std::int32_t t = 0; t < frames; ++t)
                data->GetChannels().GetAt(k).GetData()[t] = 0.25f * static_cast<float>(k + 1) - 0.01f * t;
    }
    return data;
}

void WriteAudioDataSeeds()
{
    // The audio data is made when the serializer runs, and the temporary lives until
    // WriteAudioData has returned.
    const Test::CWriteWith separate([](IWriteDataStream& stream) {
        return Audio::WriteAudioData(stream, *MakeAudio(false, 16, 44100));
    });
    const Test::CWriteWith interleaved([](IWriteDataStream& stream) {
        return Audio::WriteAudioData(stream, *MakeAudio(true, 12, 48000));
    });
    const Test::CWriteWith silent([](IWriteDataStream& stream) {
        auto data = std::make_unique<Audio::CAudioData>();
        data->SetSampleRate(22050);
        data->AllocateChannels(1, 64);
        return Audio::WriteAudioData(stream, *data);
    });
    Seed("AudioData", "separate", 0, Document("value", 0, separate));
    Seed("AudioData", "interleaved-mode1", 0 | (1 << 2), Document("value", 1, interleaved));
    Seed("AudioData", "silent-partial", 1, Document("value", 0, silent));
    Seed("AudioData", "interleaved-partial", 2 | (2 << 2), Document("value", 2, interleaved));

    // After release() the unique_ptr no longer frees the audio data; from here it is reached
    // through the holder alone.
    auto* holder = new Audio::CAudioDataPropertyValue::Holder(
        static_cast<Audio::DSP::IAudioData*>(MakeAudio(false, 16, 44100).release()));
    const Audio::CAudioDataPropertyValue value(holder, true);
    Seed("AudioData", "property-value", 3 | (2 << 4), Document("value", 0, value));
}

// Writes 32 stereo frames through libsndfile, which needs rate, channels and format filled in
// before a file is opened for writing. If the open fails no file is left, and the failure is
// counted.
void WriteSoundFile(const fs::path& path, int format)
{
    SF_INFO info{};
    info.samplerate = 8000;
    info.channels = 2;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr)
    {
        ++g_Failures;
        return;
    }
    short frames[64];
    // Steps from -4000 to 4000 in nine values. Nine is odd, so the two interleaved channels do not
    // repeat the same samples in step.
    for (int i = 0; i < 64; ++i)
        frames[i] = static_cast<short>(1000 * (i % 9) - 4000);
    // This call counts frames, not samples: 64 shorts in two channels are 32 frames.
    sf_writef_short(file, frames, 32);
    sf_close(file);
}

// Audio files are written to a scratch folder, read back as bytes and stored as seeds. The process
// id in the folder's name keeps runs at the same time apart, and the folder is removed only after
// the last file has been read.
void WriteAudioFileSeeds()
{
    const fs::path scratch = fs::temp_directory_path() / ("corvel-seeds-" + std::to_string(::getpid()));
    fs::create_directories(scratch);
    const auto data = MakeAudio(false, 24, 11025);
    const fs::path wav = scratch / "a.wav";
    if (!Audio::WriteWavFile(wav.c_str(), *data))
        ++g_Failures;
    const std::string wavBytes = ReadFile(wav);
    Seed("AudioFile", "wav-kit", 0, wavBytes);
    // The three WAV seeds share the same bytes and differ in the choice byte alone. This one is 2
    // + 16 + 128 = 146; the top field has only two bits, so a value above 3 there would be cut
    // off.
    Seed("AudioFile", "wav-load-48k", 2 | (2 << 3) | (2 << 6), wavBytes);
    Seed("AudioFile", "wav-system", 7 | (1 << 3), wavBytes);
    WriteSoundFile(scratch / "a.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
    const std::string flacBytes = ReadFile(scratch / "a.flac");
    Seed("AudioFile", "flac-kit", 1, flacBytes);
    Seed("AudioFile", "flac-load-44k", 3 | (1 << 3), flacBytes);
    WriteSoundFile(scratch / "a.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16);
    Seed("AudioFile", "aiff-system-8k", 4 | (3 << 3), ReadFile(scratch / "a.aiff"));
    fs::remove_all(scratch);
}

// Sets up each object away from its simplest state, then saves it. The choice byte carries the
// kind in its low two bits and repeats, from bit 2, the mode given to Document: trigger-mode2 is 2
// | (2 << 2) = 10.
void WriteMIDISeeds()
{
    Audio::Plugin::CMIDICCSetting cc(true);
    cc.SetChannel(3);
    cc.SetNumber(74);
    cc.SetMIDIEnabled(true);
    cc.SetCurve(2);
    cc.SetMin(0.1);
    cc.SetMax(0.9);
    cc.SetType(1);
    Audio::Plugin::CMIDIActionTriggerSetting trigger;
    trigger.SetChannel(16);
    trigger.SetNumber(60);
    trigger.SetType(2);
    trigger.SetMIDIEnabled(true);
    Audio::MIDI::CMIDIRoutingTable table;
    table.AddConnection({0, 0, 1, 2, 0});
    table.AddConnection({1, 2, 0, 1, 5});
    table.AddConnection({1, 0, 1, 1, 16});
    Seed("MIDISettings", "cc-mode0", 0 | 32, Document("state", 0, cc));
    Seed("MIDISettings", "input-cc-mode1", 1 | (1 << 2), Document("state", 1, cc));
    Seed("MIDISettings", "trigger-mode2", 2 | (2 << 2), Document("state", 2, trigger));
    Seed("MIDISettings", "routing-mode0", 3, Document("state", 0, table));
    Seed("MIDISettings", "routing-partial", 3 | 16 | (1 << 2), Document("state", 1, table));
}

void WriteDSPStateSeeds()
{
    Audio::Plugin::CDSPStatePropertyValue learnt;
    // A reference into learnt, so what is written through it is part of learnt when that is saved
    // below. The writes must therefore come before the Document calls.
    CXmlDataObject& state = learnt.GetDocument();
    state.WriteDouble("gain", 0.25);
    state.WriteInt32("steps", 3);
    state.WriteString("name", "learnt <curve> & \"eq\"");
    const Test::CWriteWith bands([](IWriteDataStream& stream) {
        stream.WriteInt32("bandCount", 2);
        stream.WriteDouble("band0", 120.0);
        stream.WriteDouble("band1", 2400.0);
        return true;
    });
    state.WriteObject("bands", bands);
    Seed("DSPState", "learnt-mode0", 0, Document("state", 0, learnt));
    Seed("DSPState", "learnt-mode1", 1, Document("state", 1, learnt));
    Seed("DSPState", "learnt-mode2-partial", 2 | 4, Document("state", 2, learnt));
    // A property value into which nothing was written; the temporary lives until Document has
    // returned its text.
    Seed("DSPState", "empty", 0, Document("state", 0, Audio::Plugin::CDSPStatePropertyValue()));
}

void WriteModelStateSeeds()
{
    Fuzz::CFuzzModel model;
    AppEngine::CModelState state;
    // The capture has to precede the Document calls, which save this one state three times, in
    // modes 0, 1 and 2.
    state.CaptureFrom(model.Objects(), nullptr, false);
    Seed("ModelState", "model-apply", 8, Document("state", 0, state));
    Seed("ModelState", "model-mode1", 1, Document("state", 1, state));
    Seed("ModelState", "model-partial-apply", 2 | 4 | 8, Document("state", 2, state));
}

void WriteCoreTextSeeds()
{
    // Starts with a zero byte, so the encoder and the raw seed are both given the size instead of
    // relying on a terminator.
    const unsigned char bytes[] = {0x00, 0xff, 0x10, 0x80, 0x7f, 'a', 'b'};
    char* encoded = Core::Base64Encode(bytes, sizeof bytes);
    Seed("CoreText", "base64", 0, encoded != nullptr ? encoded : "");
    delete[] encoded;
    Seed("CoreText", "bytes", 1, std::string(reinterpret_cast<const char*>(bytes), sizeof bytes));
    Seed("CoreText", "number-base10", 2, "-12345.5e-3");
    Seed("CoreText", "number-base16", 2 | (15 << 3), "0x7fffFFFF");
    double value = 1.0 / 7.0;
    // The payload is the memory image of the double, in this machine's byte order, not its digits.
    Seed("CoreText", "format", 3, std::string(reinterpret_cast<const char*>(&value), sizeof value));
    Seed("CoreText", "escape", 4, "a < b && c > \"d\" \t&#x41; \x01 caf\xc3\xa9");
    Seed("CoreText", "patterns", 5 | (1 << 3), "dsp.gain.value\ndsp.*.value\nui.*.knob");
}

void WritePathSeeds()
{
    // Lines are separated by newlines. The first path has a dot step, a doubled slash and a parent
    // step; by the usual path rules it comes down to sub/a/c.wav.
    Seed("Path", "join", 0, "sub/./a//b/../c.wav\n/base/folder/\n/one;two/../three;;/four/");
    Seed("Path", "climb", 1 | (2 << 2), "../../etc/passwd\nfolder\n/a:/b:c");
    // The doubled backslashes are C++ escapes, so the file holds single ones. The two user folders
    // differ only in the case of one letter.
    Seed("Path", "backslashes", 2, "Presets\\Lead\\..\\Clean.preset\nC:/Users/Me\nC:/Users/me,/x");
}

void WriteValueFormatSeeds()
{
    // Lays the payload out as ValueFormatFuzz.cpp reads it: eight bytes of the value in memory
    // order, then up to four lines for format, template, spec or list, and typed text.
    auto seed = [](const char* name, std::uint8_t choice, double value, const std::string& lines) {
        Seed("ValueFormat", name, choice, std::string(reinterpret_cast<const char*>(&value), sizeof value) + lines);
    };
    Core::CCharString number;
    Core::FormatNumber(2.5e3, number);
    seed("numeric", 0 | (3 << 2), 2500.0, "%.3f\n{value}Hz {{literal}\n+08.2\n" + std::string(number.GetString()) + " k");
    // The choice is 4 + 128 = 132, so the option is 33: bit 0 is set, and 33 >> 3 = 4 gives 4 * 7
    // - 14 = 14 significant digits.
    seed("numeric-si", 0 | (1 << 2) | (4 << 5), 0.002, "%g\n[{value}]\n.1\n2.5 kHz");
    // Option 33 gives first index 1 and case-sensitive matching. The list has an empty entry, and
    // the typed text differs from its last entry only in case.
    seed("enum", 1 | (33 << 2), 1.0, "Off\nout\nOff;On;;Auto\nauto");
    seed("param", 2 | (1 << 2), 0.75, "%.1f\n{name}: {value} {unit} [{min}..{max}] {default}\n{text_value} {as_string}\ndB");
    // Mixes both known tokens with a doubled brace, an unknown token and one that is never closed.
    seed("template", 3, -1.0 / 3.0, "x\n{value} {} {{ {unknown} {value\n");
}

// VST 2 preset files: the byte-exact files the preset file's tests hold it to, with the
// shape of the effect each was written for, and one bank with its tags reversed.
void WriteVSTPresetSeeds()
{
    namespace Fixtures = Test::VSTPresetFixtures;
    Seed("VSTPresetFile", "program", (3 << 1) | (2 << 4), Fixtures::Program());
    Seed("VSTPresetFile", "program-chunk", 1 | (2 << 4), Fixtures::ProgramChunk());
    Seed("VSTPresetFile", "bank", (2 << 1) | (2 << 4) | (1 << 6), Fixtures::Bank());
    Seed("VSTPresetFile", "bank-chunk", 1 | (2 << 4), Fixtures::BankChunk());
    std::string reversed = Fixtures::Bank();
    // The offsets come in pairs eight bytes apart, starting at 0, 156 and 220. Four bytes are
    // reversed in place at each and the rest stays as it was, so the list must follow any change
    // in the layout of the bank fixture.
    for (std::size_t offset : {0, 8, 156, 164, 220, 228})
        std::reverse(reversed.begin() + static_cast<std::ptrdiff_t>(offset), reversed.begin() + static_cast<std::ptrdiff_t>(offset + 4));
    Seed("VSTPresetFile", "bank-reversed-tags", (2 << 1) | (2 << 4), reversed);
}

} // namespace

// Returns 2 for a wrong command line, 1 if any failure was counted and 0 otherwise. The root
// folder must be set before the writers run.
int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    g_Root = argv[1];
    WriteXmlSeeds();
    WriteMemSeeds();
    WriteHistorySeeds();
    WriteFormulaSeeds();
    WriteFunctionSeeds();
    WriteAudioDataSeeds();
    WriteAudioFileSeeds();
    WriteMIDISeeds();
    WriteDSPStateSeeds();
    WriteModelStateSeeds();
    WriteCoreTextSeeds();
    WritePathSeeds();
    WriteValueFormatSeeds();
    WriteVSTPresetSeeds();
    if (g_Failures != 0)
    {
        std::fprintf(stderr, "%d seeds could not be written\n", g_Failures);
        return 1;
    }
    std::printf("seeds written to %s\n", argv[1]);
    return 0;
}
