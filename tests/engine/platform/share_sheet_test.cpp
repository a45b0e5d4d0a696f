/*
 * Checks that sharing puts text on the clipboard or copies a file into a pictures folder, and that
 * failures come back as such. The fixture redirects the destination, the clipboard and the
 * confirmation hook, all static, into its own folder and lists. Each test shares through one
 * helper, then compares the reported result with what arrived there.
 */
#include "engine/platform/share_sheet.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/files.h"

namespace engine {
namespace {

class ShareSheetTest : public ::testing::Test {
protected:
    std::filesystem::path dir;
    std::vector<std::string> clipboard;
    std::vector<std::string> confirmations;

    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("share_sheet_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The folder name can recur in a later run. A copy left from an earlier one would take the
        // free name and shift the expected "-2".
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // This folder is not created here, so sharing a file has to create it.
        ShareSheet::SetDestinationForTesting((dir / "Pictures" / "Tresselle").string());
        ShareSheet::SetClipboardForTesting([this](const std::string& t) {
            clipboard.push_back(t);
            return true;
        });
        ShareSheet::SetConfirmationHook([this](const std::string& n) { confirmations.push_back(n); });
    }
    // The two lambdas hold this fixture, so they must be removed before it is destroyed.
    void TearDown() override {
        ShareSheet::SetDestinationForTesting("");
        ShareSheet::SetClipboardForTesting(nullptr);
        ShareSheet::SetConfirmationHook(nullptr);
        std::filesystem::remove_all(dir);
    }
    // Turns the callback into a return value. This relies on Share calling back before it returns,
    // because the lambda writes to a local variable; if it is not called, "not called" shows up as
    // the target.
    std::pair<ShareResult, std::string> Share(const ShareRequest& r) {
        std::pair<ShareResult, std::string> out{ShareResult::Failed, "not called"};
        ShareSheet::Share(r, [&](ShareResult res, const std::string& t) { out = {res, t}; });
        return out;
    }
};

TEST_F(ShareSheetTest, TextAndLinkGoOnTheClipboard) {
    const auto [result, target] = Share({"Tresselle Game", "Download Tresselle", "https://example.org/t", ""});
    EXPECT_EQ(result, ShareResult::Completed);
    EXPECT_EQ(target, "clipboard");
    ASSERT_EQ(clipboard.size(), 1u);
    // Text and link are joined by a line break; the first field does not reach the clipboard.
    EXPECT_EQ(clipboard[0], "Download Tresselle\nhttps://example.org/t");
    EXPECT_TRUE(confirmations.empty());
}

TEST_F(ShareSheetTest, AFileIsCopiedUnderAFreeNameAndNothingIsOverwritten) {
    const std::string photo = (dir / "ShareablePicture.png").string();
    ASSERT_TRUE(WriteFileAtomic(photo, std::string("first")));
    const auto one = Share({"s", "t", "", photo});
    ASSERT_EQ(one.first, ShareResult::Completed) << one.second;
    // New content under the same source name shows that the second share makes its own copy and
    // leaves the first alone.
    ASSERT_TRUE(WriteFileAtomic(photo, std::string("second")));
    const auto two = Share({"s", "t", "", photo});
    ASSERT_EQ(two.first, ShareResult::Completed) << two.second;
    const auto folder = dir / "Pictures" / "Tresselle";
    EXPECT_EQ(one.second, (folder / "ShareablePicture.png").string());
    EXPECT_EQ(two.second, (folder / "ShareablePicture-2.png").string());
    EXPECT_EQ(*ReadFileText(one.second), "first");
    EXPECT_EQ(*ReadFileText(two.second), "second");
    EXPECT_EQ(confirmations, (std::vector<std::string>{"ShareablePicture.png", "ShareablePicture-2.png"}));
    // Nothing half-written is left beside the copies.
    int files = 0;
    // Each regular file adds 1, so a leftover temporary file would make the count 3.
    for (const auto& e : std::filesystem::directory_iterator(folder)) files += e.is_regular_file();
    EXPECT_EQ(files, 2);
}

TEST_F(ShareSheetTest, FailuresAreReportedAsFailures) {
    EXPECT_EQ(Share({"s", "t", "", (dir / "missing.png").string()}).first, ShareResult::Failed);
    // A destination that cannot be a folder (a file stands there).
    ASSERT_TRUE(WriteFileAtomic((dir / "Blocked").string(), std::string("x")));
    ShareSheet::SetDestinationForTesting((dir / "Blocked").string());
    const std::string photo = (dir / "p.png").string();
    ASSERT_TRUE(WriteFileAtomic(photo, std::string("p")));
    EXPECT_EQ(Share({"s", "t", "", photo}).first, ShareResult::Failed);
    // A request without a file goes to the clipboard, and a clipboard that returns false makes the
    // share fail.
    ShareSheet::SetClipboardForTesting([](const std::string&) { return false; });
    EXPECT_EQ(Share({"s", "t", "l", ""}).first, ShareResult::Failed);
    EXPECT_TRUE(confirmations.empty());
}

}  // namespace
}  // namespace engine
