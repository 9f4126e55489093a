#pragma once

// Run loops: each thread's queue of work handed over by other threads, as the
// Platform/ThreadRunLoop perform queue. The main run loop is the process main thread's
// CThreadRunLoop::GetMain() (the loop the GUI layer's main-thread invoker pumps); any
// other thread gets its own loop when it first asks for it, closed when the thread ends.
//
// A run loop reference is not a CF value: it is neither retained nor released. Work
// handed to the loop of a thread that has ended is dropped (destroyed unperformed).
// Modes are accepted and not told apart: there is one mode.

#include "Platform/CoreFoundation/CFBase.h"
#include "Platform/CoreFoundation/CFString.h"

namespace Corvel::Platform
{
class IRunLoopRequest;
}

struct __CFRunLoop;
using CFRunLoopRef = __CFRunLoop*;

using CFTimeInterval = double;

// The mode name hosts pass with a run loop.
extern const CFStringRef kCFRunLoopDefaultMode;

// Results of CFRunLoopRunInMode.
enum : SInt32
{
    kCFRunLoopRunFinished = 1,     // not a thread's loop (no loop to run)
    kCFRunLoopRunStopped = 2,      // not given: nothing stops a loop from outside
    kCFRunLoopRunTimedOut = 3,     // the time passed
    kCFRunLoopRunHandledSource = 4 // a request ran and returnAfterSourceHandled was true
};

// The main thread's loop (from any thread).
CFRunLoopRef CFRunLoopGetMain();
// The calling thread's loop (the main loop on the main thread).
CFRunLoopRef CFRunLoopGetCurrent();

// Performs the calling thread's waiting requests, and those arriving meanwhile, for up
// to seconds (0 or less: the waiting ones only, then returns). With
// returnAfterSourceHandled it returns after the first batch that ran anything.
SInt32 CFRunLoopRunInMode(CFStringRef mode, CFTimeInterval seconds, Boolean returnAfterSourceHandled);

// ---- Our own additions -----------------------------------------------------------------------

// Hands the request to the loop's thread; false (the request destroyed unperformed) for
// a null loop, or one whose thread has ended.
Boolean CFRunLoopPerformRequest(CFRunLoopRef loop, Corvel::Platform::IRunLoopRequest* request);
// True on the loop's own thread.
Boolean CFRunLoopIsCurrent(CFRunLoopRef loop);
