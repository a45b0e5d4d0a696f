/*
 * Checks how the desktop program settles two folders: where its assets are, judged from the
 * executable's place, and what absolute path a given data folder stands for. The first test makes
 * each layout as real, empty directories under a temporary root; the second only compares paths
 * and creates nothing.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/desktop.h"

namespace {
namespace fs = std::filesystem;

// The data folder an executable finds, for the layouts it is run from.
TEST(AssetRoot, InstalledThenBesideTheBinaryThenTheBuiltInFolder) {
    // The process id keeps test runs going on at the same time out of each other's folders.
    const fs::path root = fs::temp_directory_path() / ("tre-asset-root-" + std::to_string(::getpid()));
    struct Case {
        const char* name;
        std::vector<const char*> dirs;  // made under root
        const char* exeDir;
        const char* want;  // relative to root, or "" for the built-in folder
    };
    const Case cases[] = {
        {"installed", {"usr/bin", "usr/share/games/tresselle/art"}, "usr/bin/", "usr/share/games/tresselle"},
        {"build tree", {"build/ci/assets/art"}, "build/ci/", "build/ci/assets"},
        {"installed wins over a copy beside it", {"opt/bin/assets/art", "opt/share/games/tresselle/art"}, "opt/bin/", "opt/share/games/tresselle"},
        {"a share/tresselle without art is not the data", {"x/bin", "x/share/tresselle"}, "x/bin/", ""},
        {"nothing", {"y/bin"}, "y/bin/", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each layout starts from nothing, so folders of an earlier case cannot be found by a
        // later one.
        fs::remove_all(root);
        for (const char* d : c.dirs) fs::create_directories(root / d);
        const std::string got = tresselle::app::FindAssetRoot((root / c.exeDir).string(), "/built/in");
        // The strings must match exactly, so "usr/bin/../share/games/tresselle" would fail even
        // though it names the right folder.
        EXPECT_EQ(got, *c.want ? (root / c.want).string() : std::string("/built/in"));
    }
    // With no executable folder known, the built-in one is the answer.
    EXPECT_EQ(tresselle::app::FindAssetRoot("", "/built/in"), "/built/in");
    fs::remove_all(root);
}

// The data folder is made absolute against the working folder, once, with "." and ".." resolved.
TEST(DataFolder, MadeAbsoluteAgainstTheWorkingFolder) {
    const std::string cwd = fs::current_path().string();
    const std::string parent = fs::current_path().parent_path().string();
    struct Case {
        std::string given, want;
    };
    // Trailing slashes go, ".." at the root stays at the root, and an empty path stays empty
    // instead of becoming the working folder.
    for (const Case& c : {Case{"data", cwd + "/data"}, Case{"./data/", cwd + "/data"}, Case{"a/../b", cwd + "/b"},
                          Case{"../d", parent + "/d"}, Case{"/abs/x", "/abs/x"}, Case{"/abs/./x//", "/abs/x"},
                          Case{"/.", "/"}, Case{"/..", "/"}, Case{"", ""}}) {
        SCOPED_TRACE(c.given);
        EXPECT_EQ(tresselle::app::AbsoluteDataFolder(c.given), c.want);
    }
}

}  // namespace
