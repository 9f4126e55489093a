#pragma once

#include "AppEngineAngelScript/Libraries/CurrentDrawSurface.h"
#include "AppEngineAngelScript/ScriptCallingConvention.h"
#include "AppEngineAngelScript/ScriptPathPolicy.h"
#include "Graphics/CBitmap.h"
#include "Graphics/IDrawSurface.h"
#include "Tests/AppEngineAngelScript/CASEngineHarness.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace Corvel::Test {

// A drawing in progress over a bitmap of the test's own, made current as a canvas does
// while its render script runs. Ending it puts the previous surface back and frees the
// surface, so that whatever still reaches it is caught.
class CScopedDraw
{
public:
    CScopedDraw(int width, int height)
        : m_Bitmap(Core::C2DSize(width, height), 32), m_Surface(m_Bitmap.CreateDrawSurface()), m_Width(width)
    {
        m_Previous = Graphics::SetCurrentDrawSurface(m_Surface.get());
    }
    ~CScopedDraw() { End(); }
    CScopedDraw(const CScopedDraw&) = delete;
    CScopedDraw& operator=(const CScopedDraw&) = delete;

    void End()
    {
        if (m_Surface == nullptr)
            return;
        Graphics::SetCurrentDrawSurface(m_Previous);
        m_Surface.reset();
    }

    Graphics::IDrawSurface* GetSurface() const { return m_Surface.get(); }

    // Premultiplied 0xAARRGGBB.
    std::uint32_t Pixel(int x, int y) const
    {
        const auto* pixels = static_cast<const std::uint32_t*>(m_Bitmap.GetPixels());
        return pixels[y * m_Width + x];
    }

private:
    Graphics::CDIBBitmap m_Bitmap;
    std::unique_ptr<Graphics::IDrawSurface> m_Surface;
    Graphics::IDrawSurface* m_Previous = nullptr;
    int m_Width;
};

inline int Channel(std::uint32_t pixel, int shift)
{
    return static_cast<int>((pixel >> shift) & 0xFF);
}

// A script engine with the drawing library, whose scripts may reach a skin folder and a
// user data folder of a fresh scratch tree, beside which lies a folder they may not reach.
class CGraphicsScriptEngine
{
public:
    // generic registers the library in the generic calling convention too; jit attaches
    // the script JIT compiler.
    explicit CGraphicsScriptEngine(bool generic, bool jit = false) : harness(generic)
    {
        const char* base = std::getenv("CORVEL_TEST_TMP");
        std::filesystem::path parent = base != nullptr ? std::filesystem::path(base) : std::filesystem::temp_directory_path();
        std::filesystem::create_directories(parent);
        std::string pattern = (parent / "script-graphics-XXXXXX").string();
        const char* made = ::mkdtemp(pattern.data());
        root = std::filesystem::canonical(made != nullptr ? made : pattern);
        skin = root / "skin";
        user = root / "user";
        outside = root / "outside";
        for (const std::filesystem::path& folder : {skin, user, outside})
            std::filesystem::create_directories(folder);
        AngelScriptEngine::ForceGenericCallingConvention(generic);
        if (jit)
            harness.initialised = harness.engine.Init(&harness.log, true, true);
        loaded = harness.initialised && harness.engine.LoadLibrary("Cv::Graphics");
        AngelScriptEngine::ForceGenericCallingConvention(false);
        if (harness.engine.GetEngine() != nullptr)
            AngelScriptEngine::SetScriptFolders(*harness.engine.GetEngine(), {skin.string(), user.string()});
    }
    ~CGraphicsScriptEngine()
    {
        std::error_code error;
        std::filesystem::remove_all(root, error);
    }
    CGraphicsScriptEngine(const CGraphicsScriptEngine&) = delete;
    CGraphicsScriptEngine& operator=(const CGraphicsScriptEngine&) = delete;

    // Scripts name the library's namespace "G::" for short.
    bool Run(const std::string& code) { return harness.Run(Expanded(code)); }
    bool Check(const std::string& code) { return harness.Check(Expanded(code)); }
    bool Build(const std::string& code)
    {
        return harness.engine.AddScriptSection("test", Expanded(code).c_str(), nullptr, 0) &&
               harness.engine.Build(nullptr);
    }
    static std::string Expanded(std::string code)
    {
        for (std::size_t at = code.find("G::"); at != std::string::npos; at = code.find("G::", at))
        {
            code.replace(at, 3, "Cv::Graphics::");
            at += 14;
        }
        return code;
    }
    // Whether a script exception with the text was logged.
    bool Raised(const std::string& text) const
    {
        for (const std::string& message : harness.Messages(0))
            if (message.find(text) != std::string::npos)
                return true;
        return false;
    }

    CASEngineHarness harness;
    std::filesystem::path root;
    std::filesystem::path skin;
    std::filesystem::path user;
    std::filesystem::path outside;
    bool loaded = false;
};

} // namespace Corvel::Test
