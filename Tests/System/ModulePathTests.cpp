/*
 * Looks up which loaded module holds a piece of code and compares the answer with the test
 * executable and the C library. A record is filled by one of the ModulePathOf functions, read
 * through the getters and then released, after which it can be filled again. The tests need glibc
 * and an executable named SystemTests.
 */
#include "System/ModulePath.h"

#include <string>

#include <gnu/libc-version.h>

#include <gtest/gtest.h>

#include "Platform/ExecutablePath/ExecutablePath.h"

using namespace Corvel::System;

TEST(ModulePath, OwnCodeLivesInTheTestExecutable)
{
    const std::string executable = Corvel::Platform::ExecutablePath();
    ASSERT_FALSE(executable.empty());

    ModulePath record;
    // Null in place of a function asks for the module of the code itself, which here is the test
    // executable.
    ModulePathOfFunction(record, nullptr);
    EXPECT_EQ(std::string(GetModulePath(record)), executable);
    EXPECT_NE(GetModuleBase(record), nullptr);
    EXPECT_STREQ(FileNamePart(record), "SystemTests");
    FreeModulePathString(record);
    // A released record reads as empty text, not as null.
    EXPECT_STREQ(GetModulePath(record), "");
    EXPECT_STREQ(FileNamePart(record), "");

    ModulePathOfMainExecutable(record);
    EXPECT_EQ(GetModuleBase(record), nullptr) << "no module holds address 0";
    EXPECT_EQ(std::string(GetModulePath(record)), executable);
    FreeModulePathString(record);
}

TEST(ModulePath, AFunctionOfASharedLibraryNamesThatLibrary)
{
    const void* function = reinterpret_cast<const void*>(&gnu_get_libc_version);
    ModulePath byFunction;
    ModulePathOfFunction(byFunction, function);
    // Only the start is compared because the file name goes on with a version suffix.
    EXPECT_TRUE(std::string(FileNamePart(byFunction)).starts_with("libc.so")) << GetModulePath(byFunction);
    EXPECT_EQ(GetModulePath(byFunction)[0], '/');

    ModulePath byAddress;
    ModulePathOfAddress(byAddress, function);
    EXPECT_STREQ(GetModulePath(byAddress), GetModulePath(byFunction));
    EXPECT_EQ(GetModuleBase(byAddress), GetModuleBase(byFunction));
    EXPECT_NE(GetModuleBase(byAddress), function) << "the base is where the library is mapped";

    FreeModulePathString(byFunction);
    FreeModulePathString(byAddress);
}
