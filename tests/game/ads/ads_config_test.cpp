/*
 * Puts a good file, nothing, or something unusable at the config path and checks what
 * LoadAdsConfigFile changes in the AdsConfig and what it logs. The fixture supplies a temporary
 * folder and the captured log lines, which each case clears so that its own can be counted.
 */
#include "game/ads/ads_config.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "engine/platform/files.h"
#include "../core/temp_data_dir.h"
#include "support/unreadable_paths.h"

namespace tresselle {
namespace {

class AdsConfigFileTest : public testing::TempDataDirTest {
protected:
    std::string Path() const { return D() + "/config.json"; }
};

TEST_F(AdsConfigFileTest, AGoodFileIsReadAndNothingAtAllIsQuiet) {
    AdsConfig c;
    // Nothing exists at the path yet. A missing file is a normal state and logs nothing.
    LoadAdsConfigFile(Path(), c);
    EXPECT_TRUE(Lines().empty());
    ASSERT_TRUE(engine::WriteFileAtomic(Path(), std::string(R"({"ads":"test","promotionUrl":"http://127.0.0.1:1/"})")));
    LoadAdsConfigFile(Path(), c);
    EXPECT_EQ(c.backend, "test");
    EXPECT_EQ(c.promotionUrl, "http://127.0.0.1:1/");
    EXPECT_TRUE(Lines().empty());
}

// Whatever stands at the path and is not a usable file is said in one line and changes
// nothing; a named pipe is never waited on.
TEST_F(AdsConfigFileTest, WhatCannotBeUsedIsLoggedAndIgnored) {
    struct Case {
        const char* name;
        // Returns whether the obstacle was really created, so a failed set-up stops the test
        // instead of passing as a result.
        std::function<bool(const std::string&)> make;
        const char* logged;
    };
    // The link loop is a link to itself. The dangling link is reported although a plainly missing
    // file is not, because something does stand at the path.
    const Case cases[] = {
        {"folder", [](const std::string& p) { return ::mkdir(p.c_str(), 0755) == 0; }, "a directory"},
        {"named pipe", [](const std::string& p) { return ::mkfifo(p.c_str(), 0644) == 0; }, "a named pipe"},
        {"link loop", [](const std::string& p) { return ::symlink(p.c_str(), p.c_str()) == 0; },
         "Too many levels of symbolic links"},
        {"dangling link", [this](const std::string& p) { return ::symlink((D() + "/gone").c_str(), p.c_str()) == 0; },
         "No such file"},
        {"64 GB sparse file", [](const std::string& p) { return testing::MakeSparseFile(p, testing::k64GB); },
         "it is 64 GB, more than the 1 MB"},
        {"broken JSON", [](const std::string& p) { return engine::WriteFileAtomic(p, std::string("{\"ads\":")); },
         "is not used"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClearLines();
        std::error_code ec;
        // Clears away the previous case's object. Links are removed without being followed, and an
        // empty path is no error.
        std::filesystem::remove_all(Path(), ec);
        ASSERT_TRUE(c.make(Path()));
        AdsConfig config;
        // A marker value: it survives only if the loader leaves the caller's settings alone.
        config.promotionUrl = "kept";
        LoadAdsConfigFile(Path(), config);
        EXPECT_EQ(config.promotionUrl, "kept");
        ASSERT_EQ(Lines().size(), 1u);
        EXPECT_NE(Lines()[0].find(c.logged), std::string::npos) << Lines()[0];
        EXPECT_NE(Lines()[0].find(Path()), std::string::npos) << Lines()[0];
    }
}

}  // namespace
}  // namespace tresselle
