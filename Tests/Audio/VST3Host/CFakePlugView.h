/*
 * Plays a plug-in editor view from public fields: a test sets the answers before the host calls,
 * then reads back what was recorded. The calls list holds the order of attaching, resizing and
 * removing, while other recorded calls leave only a counter or their last argument. A successful
 * attach also swaps the reported size, so getSize answers differently before and after it.
 */
#pragma once

#include "Platform/VST3/VST3Controller.h"

#include <string>
#include <vector>

namespace Corvel::Test
{

// A plug-in's editor view: records what the host does with it and answers as told.
class CFakePlugView : public VST3::IPlugView
{
public:
    VST3::tresult queryInterface(const char*, void** obj) override
    {
        *obj = nullptr;
        return VST3::kNoInterface;
    }
    VST3::uint32 addRef() override { return static_cast<VST3::uint32>(++refCount); }
    VST3::uint32 release() override { return static_cast<VST3::uint32>(--refCount); }

    VST3::tresult isPlatformTypeSupported(VST3::FIDString type) override
    {
        ++typeQueries;
        // A null type is kept as empty text, since a std::string cannot be built from null.
        lastType = type != nullptr ? type : "";
        return supportsType && lastType == "X11EmbedWindowID" ? VST3::kResultOk : VST3::kResultFalse;
    }
    VST3::tresult attached(void* parent, VST3::FIDString type) override
    {
        calls.push_back("attached");
        attachedParent = parent;
        attachedType = type != nullptr ? type : "";
        // Changed before returning, so a host that asks for the size right after attaching gets
        // 400 by 300 instead of 300 by 200; a failed attach keeps the old size.
        if (attachedResult == VST3::kResultOk)
            rect = openRect;
        return attachedResult;
    }
    VST3::tresult removed() override
    {
        calls.push_back("removed");
        return VST3::kResultOk;
    }
    VST3::tresult onWheel(float) override { return VST3::kResultFalse; }
    VST3::tresult onKeyDown(VST3::char16, VST3::int16, VST3::int16) override { return VST3::kResultFalse; }
    VST3::tresult onKeyUp(VST3::char16, VST3::int16, VST3::int16) override { return VST3::kResultFalse; }
    VST3::tresult getSize(VST3::ViewRect* size) override
    {
        ++getSizeCalls;
        if (getSizeResult != VST3::kResultOk)
            return getSizeResult;
        *size = rect;
        return VST3::kResultOk;
    }
    VST3::tresult onSize(VST3::ViewRect* newSize) override
    {
        calls.push_back("onSize");
        // Only recorded: rect stays as it is, so getSize does not follow the host's resize.
        onSizeRects.push_back(*newSize);
        return VST3::kResultOk;
    }
    VST3::tresult onFocus(VST3::TBool) override { return VST3::kResultOk; }
    VST3::tresult setFrame(VST3::IPlugFrame* newFrame) override
    {
        frame = newFrame;
        ++setFrameCalls;
        return VST3::kResultOk;
    }
    VST3::tresult canResize() override { return VST3::kResultFalse; }
    VST3::tresult checkSizeConstraint(VST3::ViewRect*) override { return VST3::kResultOk; }

    int refCount = 1;
    bool supportsType = true;
    VST3::tresult attachedResult = VST3::kResultOk;
    VST3::tresult getSizeResult = VST3::kResultOk;
    // The size before and after attaching.
    VST3::ViewRect rect{0, 0, 300, 200};
    // The origin is not zero, so width and height must come from differences: 410 - 10 and 320 -
    // 20.
    VST3::ViewRect openRect{10, 20, 410, 320};

    int typeQueries = 0;
    int getSizeCalls = 0;
    int setFrameCalls = 0;
    std::string lastType;
    std::string attachedType;
    void* attachedParent = nullptr;
    VST3::IPlugFrame* frame = nullptr;
    std::vector<std::string> calls;
    std::vector<VST3::ViewRect> onSizeRects;
};

} // namespace Corvel::Test
