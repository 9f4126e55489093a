#pragma once

// fontconfig links its patterns by encoded offsets, and cairo keeps a record of each X
// connection it drew on past the finished device: the leak checker cannot follow either,
// and the widgets' text and windows make both once per process. Weak, as each file of the
// suite that draws them includes it.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n"
           "leak:libcairo.so\n";
}
