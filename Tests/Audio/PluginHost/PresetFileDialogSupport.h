#pragma once

// What a hosted plug-in's preset file tells the slot's preset dialogs, for the preset file tests.

#include "DataModel/IFileLoader.h"
#include "DataModel/IFileSaver.h"

#include <gtest/gtest.h>

#include <string>

namespace Corvel::Audio::PluginHost::TestSupport {

// The dialogs ask through the loader and the saver: both give the same file types and folder.
template <class TPresetFile>
void ExpectLoaderAndSaverOffer(const TPresetFile& file, const char* types, const std::string& folder)
{
    const DataModel::IFileLoader& loader = file;
    const DataModel::IFileSaver& saver = file;
    EXPECT_STREQ(loader.GetFileTypes(), types);
    EXPECT_STREQ(saver.GetFileTypes(), types);
    EXPECT_EQ(std::string(loader.GetDefaultFolder()), folder);
    EXPECT_EQ(std::string(saver.GetDefaultFolder()), folder);
}

} // namespace Corvel::Audio::PluginHost::TestSupport
