#include "engine/platform/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/unreadable_paths.h"

namespace {

namespace fs = std::filesystem;

// Gives bare names in whatever order the directory yields them, which is unspecified. Sort the
// result before comparing it when more than one entry is expected.
std::vector<std::string> Listing(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    return names;
}

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "files-test-XXXXXX").string();
        // mkdtemp writes the chosen name over the X characters in place, so it needs a writable
        // buffer, and dir_ can only be copied from it afterwards.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override {
        // The hook is global: one left installed would interrupt writes in whichever test runs
        // next.
        engine::SetBeforeRenameHookForTesting(nullptr);
        // The overload with an error code keeps a failed clean-up from throwing out of TearDown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string dir_;
};

// The hook sees the finished temporary file; returning false plays a crash before the rename.
std::string g_seenTemp;
// Read while the hook runs, because after a completed rename nothing is left under the temporary
// name. An empty optional means the file could not be read, which differs from an empty text.
std::optional<std::string> g_seenTempContent;
bool CrashBeforeRename(const std::string& temp) {
    g_seenTemp = temp;
    g_seenTempContent = engine::ReadFileText(temp);
    return false;
}
// Lets the write finish but still records the temporary path, so that a test can check afterwards
// that the name is gone.
bool ContinueRename(const std::string& temp) {
    g_seenTemp = temp;
    g_seenTempContent = engine::ReadFileText(temp);
    return true;
}

TEST_F(FilesTest, InterruptedReplaceKeepsTheOldFile) {
    const std::string path = dir_ + "/savedGame.dat";
    // Runs before a hook is installed, so there is a complete old file for the interrupted write
    // to threaten.
    ASSERT_TRUE(engine::WriteFileAtomic(path, std::string_view("old contents")));

    engine::SetBeforeRenameHookForTesting(&CrashBeforeRename);
    std::string error;
    // The new text differs from the old in length as well as content, so a target overwritten in
    // place or cut short would not compare equal to the old contents.
    EXPECT_FALSE(engine::WriteFileAtomic(path, std::string_view("new contents, longer"), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(engine::ReadFileText(path), "old contents");
    // The new bytes were complete in a temporary file beside the target, which a crash leaves.
    EXPECT_EQ(fs::path(g_seenTemp).parent_path(), fs::path(dir_));
    EXPECT_EQ(g_seenTempContent, "new contents, longer");
    EXPECT_TRUE(fs::exists(g_seenTemp));

    // The next write succeeds and replaces the file whole.
    engine::SetBeforeRenameHookForTesting(&ContinueRename);
    EXPECT_TRUE(engine::WriteFileAtomic(path, std::string_view("newest")));
    EXPECT_EQ(g_seenTempContent, "newest");
    EXPECT_EQ(engine::ReadFileText(path), "newest");
    // g_seenTemp now names the second write's temporary file, which the rename turned into the
    // target.
    EXPECT_FALSE(fs::exists(g_seenTemp));
}

TEST(TemporaryFileName, OnlyTheWritersOwnPattern) {
    // The pattern is a non-empty stem, then ".tmp-", then exactly six letters or digits ending the
    // name. The refused names each miss one part: no stem, five or seven characters, a dash among
    // the six, an extension after them, or an underscore for the dash.
    for (const char* name : {"savedGame.dat.tmp-a1B2c3", "0.tmp-XXXXXX", "preferences.json.tmp-000000"})
        EXPECT_TRUE(engine::IsTemporaryFileName(name)) << name;
    for (const char* name : {".tmp-abcdef", "savedGame.dat", "a.tmp-abcde", "a.tmp-abcdefg", "a.tmp-abc-ef",
                             "a.tmp-abcdef.png", "a.tmp_abcdef", "notes.tmp"})
        EXPECT_FALSE(engine::IsTemporaryFileName(name)) << name;
}

// Temporaries that interrupted writes left behind go when their folder is next written, whatever
// file they were for; one that a live writer holds, and look-alikes, stay.
TEST_F(FilesTest, NextWriteInAFolderRemovesItsStaleTemporaries) {
    engine::SetBeforeRenameHookForTesting(&CrashBeforeRename);
    std::vector<std::string> left;
    // One target appears twice, so more than one temporary can belong to the same file.
    for (const char* name : {"savedGame.dat", "savedGame.dat", "preferences.json"}) {
        EXPECT_FALSE(engine::WriteFileAtomic(dir_ + "/" + name, std::string_view("half")));
        left.push_back(g_seenTemp);
    }
    engine::SetBeforeRenameHookForTesting(nullptr);
    // With the hook gone these writes complete. Both names only resemble temporaries: one has
    // three characters after the dash, the other goes on with an extension.
    ASSERT_TRUE(engine::WriteFileAtomic(dir_ + "/keep.tmp-abc", std::string_view("mine")));
    ASSERT_TRUE(engine::WriteFileAtomic(dir_ + "/keep.tmp-abcdef.txt", std::string_view("mine")));
    ASSERT_TRUE(fs::create_directory(dir_ + "/3"));
    // This name fits the pattern completely, but it sits in a subfolder, so it shows whether a
    // sweep descends.
    ASSERT_TRUE(engine::WriteFileAtomic(dir_ + "/3/3.tmp-Q1w2E3", std::string_view("other folder")));
    // A write in progress elsewhere holds its temporary file locked.
    const std::string live = dir_ + "/0.png.tmp-L1v3Ab";
    // Made by hand instead of through WriteFileAtomic, so the test controls how long the lock
    // lasts. flock ties a lock to the open file description, so a sweep that opens the file anew
    // meets the lock even within this process.
    int liveFd = ::open(live.c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(liveFd, 0);
    ASSERT_EQ(::flock(liveFd, LOCK_EX), 0);

    ASSERT_TRUE(engine::WriteFileAtomic(dir_ + "/ShareablePicture.png", std::string_view("png")));
    for (const auto& t : left) EXPECT_FALSE(fs::exists(t)) << t;
    auto names = Listing(dir_);
    // Sorting is by byte value: digits come first, then the capital S, then the small k.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"0.png.tmp-L1v3Ab", "3", "ShareablePicture.png", "keep.tmp-abc",
                                               "keep.tmp-abcdef.txt"}));
    EXPECT_TRUE(fs::exists(dir_ + "/3/3.tmp-Q1w2E3"));  // only the folder written to is swept
    ::close(liveFd);
    // Closing the descriptor released the lock. The result counts removed files, so 1 also shows
    // that the two look-alikes were passed over again.
    EXPECT_EQ(engine::RemoveStaleTemporaries(dir_), 1);  // its writer is gone now
    EXPECT_EQ(engine::RemoveStaleTemporaries(dir_ + "/3"), 1);
}

TEST_F(FilesTest, BinaryDataRoundTrips) {
    const std::string path = dir_ + "/bytes";
    engine::Bytes data;
    // Covers every byte value, so newline translation or stopping at a zero byte would change the
    // data. The zeros added at the end would reveal a trimmed tail.
    for (int i = 0; i < 256; ++i) data.push_back(static_cast<std::uint8_t>(i));
    data.insert(data.end(), {0, 0, 0});
    ASSERT_TRUE(engine::WriteFileAtomic(path, data));
    EXPECT_EQ(engine::ReadFileBytes(path), data);
    // An empty write leaves an empty file, not a missing one.
    ASSERT_TRUE(engine::WriteFileAtomic(path, engine::Bytes{}));
    // A missing file would read as nullopt, which is not equal to empty Bytes.
    EXPECT_EQ(engine::ReadFileBytes(path), engine::Bytes{});
    EXPECT_EQ(Listing(dir_), std::vector<std::string>{"bytes"});  // no temporary files left
}

TEST_F(FilesTest, WriteIntoAMissingFolderFailsAndCreatesNothing) {
    const std::string folder = dir_ + "/ScreenShot";
    std::string error;
    EXPECT_FALSE(engine::WriteFileAtomic(folder + "/0.png", std::string_view("png"), &error));
    EXPECT_NE(error.find("ScreenShot"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(folder));
    // Checks the parent too: the failed write must not put its temporary file one level up.
    EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(FilesTest, ReadsOfMissingPathsAndFoldersGiveNothing) {
    std::string error;
    EXPECT_EQ(engine::ReadFileBytes(dir_ + "/missing", &error), std::nullopt);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(engine::ReadFileText(dir_), std::nullopt);  // a folder is not a file
    EXPECT_FALSE(engine::FileExists(dir_));
    EXPECT_TRUE(engine::DirectoryExists(dir_));
    ASSERT_TRUE(engine::WriteFileAtomic(dir_ + "/f", std::string_view("x")));
    EXPECT_TRUE(engine::FileExists(dir_ + "/f"));
    EXPECT_FALSE(engine::DirectoryExists(dir_ + "/f"));
}

// Reads never throw, never block on a pipe, and say what the path really is.
TEST_F(FilesTest, ReadsOfWhatIsNotAReadableFileSayWhatItIs) {
    // Each case gives the kind of obstacle to place at the path and the words the error must
    // contain. The error must also name the path.
    for (const auto& c : tresselle::testing::UnreadableCases()) {
        SCOPED_TRACE(c.name);
        const std::string path = dir_ + "/savedGame.dat";
        ASSERT_TRUE(tresselle::testing::MakeUnreadable(path, c.kind));
        std::string error;
        EXPECT_EQ(engine::ReadFileBytes(path, &error), std::nullopt);
        EXPECT_NE(error.find(c.reported), std::string::npos) << error;
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_EQ(engine::ReadFileText(path), std::nullopt);
        // PathExists stays true here, which lets a caller tell an unreadable file from an absent
        // one.
        EXPECT_TRUE(engine::PathExists(path));
    }
    std::string error;
    EXPECT_EQ(engine::ReadFileBytes(dir_ + "/missing", &error), std::nullopt);
    EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
    EXPECT_FALSE(engine::PathExists(dir_ + "/missing"));
    // The link's target does not exist, so a check that followed the link would answer no.
    // PathExists has to look at the link itself.
    ASSERT_EQ(::symlink((dir_ + "/nowhere").c_str(), (dir_ + "/dangling").c_str()), 0);
    EXPECT_TRUE(engine::PathExists(dir_ + "/dangling"));
}

TEST_F(FilesTest, CreateDirectoriesMakesEveryLevelAndReportsAFileInTheWay) {
    EXPECT_TRUE(engine::CreateDirectories(dir_ + "/a/b/c"));
    EXPECT_TRUE(engine::DirectoryExists(dir_ + "/a/b/c"));
    EXPECT_TRUE(engine::CreateDirectories(dir_ + "/a/b/c"));  // already there
    ASSERT_TRUE(engine::WriteFileAtomic(dir_ + "/file", std::string_view("x")));
    std::string error;
    // "file" is a regular file, so no folder can be made beneath it.
    EXPECT_FALSE(engine::CreateDirectories(dir_ + "/file/sub", &error));
    EXPECT_FALSE(error.empty());
}

// Sets or clears environment variables for one test and restores them afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // Copied before the change below, because setenv and unsetenv may invalidate the pointer
        // getenv returned.
        if (const char* old = std::getenv(name)) old_ = old;
        // Null removes the variable, while "" sets it to an empty value; the callers test both.
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_.c_str(), old_->c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }

private:
    std::string name_;
    // Empty when the variable was not set before, so the destructor removes it and does not leave
    // an empty value behind.
    std::optional<std::string> old_;
};

TEST(DataDirectoryTest, DefaultComesFromXdgDataHomeThenHome) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // Null means unset. A relative or empty XDG_DATA_HOME counts as absent and HOME decides; with
    // HOME unset or empty too, the path falls back to /tmp.
    const Case cases[] = {
        {"/data/xdg", "/home/kid", "/data/xdg/tresselle"},
        {nullptr, "/home/kid", "/home/kid/.local/share/tresselle"},
        {"", "/home/kid", "/home/kid/.local/share/tresselle"},
        {"relative/xdg", "/home/kid", "/home/kid/.local/share/tresselle"},  // must be absolute
        {nullptr, nullptr, "/tmp/tresselle"},
        {nullptr, "", "/tmp/tresselle"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        // Both guards end with the loop body, so each row starts from the original environment.
        // DefaultPath must read the variables at every call for the rows to differ.
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(engine::DataDirectory::DefaultPath(), c.expected);
    }
}

TEST_F(FilesTest, DataDirectorySetDropsTrailingSlashesAndCreatesTheFolder) {
    const std::string d = dir_ + "/data/tresselle";
    engine::DataDirectory::Set(d + "///");
    EXPECT_EQ(engine::DataDirectory::Path(), d);
    EXPECT_TRUE(engine::DirectoryExists(d));
    // Files are joined as D + "/" + name, so the path must not end in a separator.
    ASSERT_TRUE(engine::WriteFileAtomic(engine::DataDirectory::Path() + "/savedGame.dat", std::string_view("x")));
    EXPECT_TRUE(engine::FileExists(d + "/savedGame.dat"));

    // The root keeps its slash, since stripping it would leave an empty path.
    engine::DataDirectory::Set("/");
    EXPECT_EQ(engine::DataDirectory::Path(), "/");
    engine::DataDirectory::Set(d);
    EXPECT_EQ(engine::DataDirectory::Path(), d);
}

// The start-up form: a data folder that cannot hold the game's files is refused with one line,
// and a good one is created and cleared of what interrupted writes left.
TEST_F(FilesTest, DataDirectoryOpenRefusesWhatCannotBeTheDataFolder) {
    const std::string good = dir_ + "/good";
    std::string error;
    ASSERT_TRUE(engine::DataDirectory::Open(good, &error)) << error;
    ASSERT_TRUE(engine::WriteFileAtomic(dir_ + "/file", std::string_view("x")));
    ASSERT_EQ(::symlink("/", (dir_ + "/to-root").c_str()), 0);
    struct Case {
        std::string path;
        const char* says;
    };
    const Case cases[] = {
        {"", "empty"},
        {"/", "root of the file system"},
        {"///", "root of the file system"},
        {"/.", "root of the file system"},
        {"/tmp/..", "root of the file system"},
        {"/./tmp/../..//", "root of the file system"},
        {"../../../../../../../../../../../../../../../../..", "root of the file system"},
        {dir_ + "/to-root", "root of the file system"},
        {dir_ + "/file", "is a regular file, not a folder"},
        {dir_ + "/file/sub", "Not a directory"},
        {"/dev/null", "is a character device"},
        {"/proc/self/tresselle", "cannot create directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        error.clear();
        EXPECT_FALSE(engine::DataDirectory::Open(c.path, &error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
        EXPECT_EQ(engine::DataDirectory::Path(), good);  // unchanged
    }

    const std::string d = dir_ + "/data";
    ASSERT_TRUE(fs::create_directories(d + "/3"));
    ASSERT_TRUE(fs::create_directories(d + "/ScreenShot"));
    for (const char* name : {"/savedGame.dat.tmp-aaaaaa", "/3/3.tmp-bbbbbb", "/ScreenShot/0.png.tmp-cccccc"})
        ASSERT_TRUE(engine::WriteFileAtomic(d + name, std::string_view("")));
    ASSERT_TRUE(engine::WriteFileAtomic(d + "/3/3", std::string_view("record")));
    ASSERT_TRUE(engine::DataDirectory::Open(d + "/", &error)) << error;
    EXPECT_EQ(engine::DataDirectory::Path(), d);
    EXPECT_EQ(Listing(d + "/3"), std::vector<std::string>{"3"});
    EXPECT_TRUE(fs::is_empty(d + "/ScreenShot"));
    EXPECT_FALSE(fs::exists(d + "/savedGame.dat.tmp-aaaaaa"));
}

// The saves and the installed game never share a folder, whichever way round and however the
// paths are spelt: a parent who deletes one must not delete the other.
TEST_F(FilesTest, DataDirectoryOpenKeepsTheSavesAndTheInstalledGameApart) {
    const std::string install = dir_ + "/prefix/share/games/tresselle";
    ASSERT_TRUE(fs::create_directories(install));
    ASSERT_EQ(::symlink(install.c_str(), (dir_ + "/link").c_str()), 0);
    std::string error;
    ASSERT_TRUE(engine::DataDirectory::Open(dir_ + "/prefix/share/tresselle", &error, install)) << error;
    const std::string good = engine::DataDirectory::Path();
    struct Case {
        std::string path;
        const char* says;
    };
    const Case cases[] = {
        {install, "lie inside"},
        {install + "/saves", "lie inside"},
        {dir_ + "/prefix/share/games/tresselle/../tresselle/x", "lie inside"},
        {dir_ + "/link/saves", "lie inside"},
        {dir_ + "/prefix/share", "hold"},
        {dir_, "hold"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        error.clear();
        EXPECT_FALSE(engine::DataDirectory::Open(c.path, &error, install));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_NE(error.find("game's own files"), std::string::npos) << error;
        EXPECT_EQ(engine::DataDirectory::Path(), good);
    }
    EXPECT_FALSE(fs::exists(install + "/saves"));  // refused before anything is made
    // A sibling whose name merely starts the same is a different folder.
    EXPECT_TRUE(engine::DataDirectory::Open(install + "-saves", &error, install)) << error;
}

// A file larger than its reader's limit is refused from its size alone, before any byte is
// read or any memory is taken for it, and a file that reports no size (as /proc files do) is
// stopped as soon as its bytes pass the limit.
TEST_F(FilesTest, ReadsRefuseFilesOverTheirLimit) {
    const std::string sparse = dir_ + "/savedGame.dat";
    ASSERT_TRUE(tresselle::testing::MakeSparseFile(sparse, tresselle::testing::k64GB));
    struct Case {
        std::string path;
        std::size_t limit;
        engine::ReadFailure failure;
        const char* says;
    };
    const Case cases[] = {
        {sparse, 1 << 20, engine::ReadFailure::TooLarge, "it is 64 GB, more than the 1 MB"},
        {sparse, engine::kDefaultReadLimit, engine::ReadFailure::TooLarge, "more than the 256 MB"},
        {"/proc/self/maps", 16, engine::ReadFailure::TooLarge, "more than the 16 bytes"},
        {dir_ + "/missing", 16, engine::ReadFailure::Missing, "No such file"},
        {dir_, 16, engine::ReadFailure::NotRegular, "a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + " " + std::to_string(c.limit));
        std::string error;
        engine::ReadFailure failure = engine::ReadFailure::None;
        EXPECT_EQ(engine::ReadFileBytes(c.path, &error, c.limit, &failure), std::nullopt);
        EXPECT_EQ(failure, c.failure);
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_NE(error.find(c.path), std::string::npos) << error;
        EXPECT_EQ(engine::ReadFileText(c.path, nullptr, c.limit), std::nullopt);
    }
    // Exactly at the limit is still read.
    ASSERT_TRUE(engine::WriteFileAtomic(dir_ + "/f", std::string_view("12345678")));
    engine::ReadFailure failure = engine::ReadFailure::Io;
    EXPECT_EQ(engine::ReadFileText(dir_ + "/f", nullptr, 8, &failure), "12345678");
    EXPECT_EQ(failure, engine::ReadFailure::None);
    EXPECT_EQ(engine::ReadFileText(dir_ + "/f", nullptr, 7), std::nullopt);
}

// Each damaged file set aside is kept beside the others, up to a limit; past it the first copy
// and the newest ones stay.
TEST_F(FilesTest, MoveAsideKeepsEveryCopyUpToTheLimit) {
    const std::string path = dir_ + "/savedGame.dat";
    std::vector<std::string> names;
    for (int n = 1; n <= engine::kMaxSetAsideCopies + 3; ++n) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(engine::WriteFileAtomic(path, "damaged " + std::to_string(n)));
        std::string error;
        const std::optional<std::string> aside = engine::MoveAside(path, &error);
        ASSERT_TRUE(aside) << error;
        EXPECT_FALSE(engine::PathExists(path));
        EXPECT_EQ(engine::ReadFileText(*aside), "damaged " + std::to_string(n));
        if (n <= engine::kMaxSetAsideCopies)
            EXPECT_EQ(*aside, n == 1 ? path + ".unreadable" : path + ".unreadable." + std::to_string(n));
        else
            EXPECT_EQ(*aside, path + ".unreadable." + std::to_string(engine::kMaxSetAsideCopies));
    }
    const int extra = 3;
    EXPECT_EQ(static_cast<int>(Listing(dir_).size()), engine::kMaxSetAsideCopies);
    EXPECT_EQ(engine::ReadFileText(path + ".unreadable"), "damaged 1");
    // Copies 2 to 4 gave way to the three past the limit; the rest moved down in order.
    for (int n = 2; n <= engine::kMaxSetAsideCopies; ++n)
        EXPECT_EQ(engine::ReadFileText(path + ".unreadable." + std::to_string(n)),
                  "damaged " + std::to_string(n + extra));
    std::string error;
    EXPECT_EQ(engine::MoveAside(dir_ + "/missing", &error), std::nullopt);
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
}

}  // namespace
