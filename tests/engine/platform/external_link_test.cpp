/*
 * Tests the opening of external links at two levels. ExternalLinkTest swaps the opener for a
 * recording callback and runs tables of accepted and refused links through OpenExternalLink,
 * checking the result, the URL passed on and the error log. RealOpenerTest leaves the real opener
 * in place and puts a script first on PATH, then reads the files it writes and the process table
 * to see how it was started and reaped. Both fixtures change state shared by the whole process,
 * such as the log sink and environment variables, so each TearDown has to undo it before another
 * test runs.
 */
#include "engine/platform/external_link.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/files.h"

namespace {

namespace fs = std::filesystem;

// Records what would have been handed to the desktop opener, so no browser ever starts.
class ExternalLinkTest : public ::testing::Test {
protected:
    // Both callbacks capture this, so they must be removed in TearDown before the fixture is
    // destroyed, or a later link or log line would call into a dead object.
    void SetUp() override {
        engine::SetLinkOpenerForTesting([this](const std::string& url) {
            opened_.push_back(url);
            return openerResult_;
        });
        engine::Log::SetSink([this](engine::LogLevel level, std::string_view line) {
            // Other levels are dropped so that tests can count error lines exactly.
            if (level == engine::LogLevel::Error) errors_.emplace_back(line);
        });
        // The log is off by default; these tests read what it says.
        engine::Log::SetEnabled(true);
    }
    void TearDown() override {
        // RealOpenerTest installs no opener of its own, so a recorder left in place would be
        // called there instead of the script.
        engine::SetLinkOpenerForTesting({});
        engine::Log::SetSink({});
        engine::Log::SetEnabled(false);
    }

    std::vector<std::string> opened_;
    std::vector<std::string> errors_;
    // Read by the callback at each call, so a test can change it after SetUp has run.
    bool openerResult_ = true;
};

TEST_F(ExternalLinkTest, AcceptedLinksReachTheOpener) {
    struct Case {
        std::string url;
        std::string opened;
    };
    const std::string web = "https://play.google.com/store/apps/details?id=";
    // Input and expected output are separate because a bare market link is rewritten to its web
    // address, while the others must arrive byte for byte, with letter case kept. The last case is
    // exactly at the length limit: its prefix is 20 characters, filled up with
    // kMaxExternalLinkLength - 20 more.
    const std::vector<Case> cases = {
        {"https://example.com", "https://example.com"},
        {"http://example.com/", "http://example.com/"},
        {"HTTPS://Example.COM/Path?q=1&r=2#frag", "HTTPS://Example.COM/Path?q=1&r=2#frag"},
        {"https://example.com:8443/a", "https://example.com:8443/a"},
        {"https://user@example.com/", "https://user@example.com/"},
        {"http://192.168.0.1/x", "http://192.168.0.1/x"},
        {"http://[::1]:8080/", "http://[::1]:8080/"},
        {"https://example.com/wp-content/uploads/AdManagerInterstitial/a%20b.png",
         "https://example.com/wp-content/uploads/AdManagerInterstitial/a%20b.png"},
        // Shell syntax is just bytes of the link: it is never given to a shell.
        {"https://example.com/?q=$(id);`id`|x'\"", "https://example.com/?q=$(id);`id`|x'\""},
        // The bare store link opens the same listing on the web; with extra parameters it is
        // handed over unchanged.
        {"market://details?id=com.example.tresselle", web + "com.example.tresselle"},
        {"MARKET://details?id=com.Example_2.app3", web + "com.Example_2.app3"},
        {"market://details?id=com.example.app&referrer=menu", "market://details?id=com.example.app&referrer=menu"},
        {"https://example.com/" + std::string(engine::kMaxExternalLinkLength - 20, 'a'),
         "https://example.com/" + std::string(engine::kMaxExternalLinkLength - 20, 'a')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // Cleared for each case so that the size check below means one call for this link alone.
        opened_.clear();
        EXPECT_TRUE(engine::OpenExternalLink(c.url));
        ASSERT_EQ(opened_.size(), 1u);
        EXPECT_EQ(opened_[0], c.opened);
    }
    // Errors are not cleared in the loop, so this covers every accepted link at once.
    EXPECT_TRUE(errors_.empty());
}

TEST_F(ExternalLinkTest, RefusedLinksAreLoggedAndNeverOpened) {
    // The entry with an embedded NUL passes its length, 22, explicitly: 20 characters of prefix,
    // the NUL and the x. Without it the string would end at the NUL and become a valid link. The
    // last entry is 20 characters over the limit.
    const std::vector<std::string> refused = {
        "",
        "example.com",
        "file:///etc/passwd",
        "javascript:alert(1)",
        "ftp://example.com/",
        "intent://details?id=com.example.app",
        "data:text/html,hi",
        "-https://example.com",
        "--help",
        "https:example.com",
        "https://",
        "https:///path",
        "https://:443/",
        "https://user@/",
        "https://example.com:/",
        "https://example.com:99999/",
        "https://example.com:12a/",
        "https://exa mple.com/",
        "https://example.com/a b",
        "https://example.com/\t",
        "https://example.com/\n--x",
        std::string("https://example.com/\0x", 22),
        "https://example.com/\x7f",
        "https://ex\xC3\xA4mple.com/",
        "https://[::1/",
        "https://[]/",
        "https://[::g]/",
        "https://exa!mple.com/",
        "market://details?id=",
        "market://details?id=app",                // one part only
        "market://details?id=com..app",
        "market://details?id=com.1app",           // part starts with a digit
        "market://details?id=com.app-name",
        "market://details?id=.com.app",
        "market://details?id=com.app.",
        "market://details?id=com.app?x",
        "market://search?q=pub:someone",
        "market:details?id=com.example.app",
        "https://example.com/" + std::string(engine::kMaxExternalLinkLength, 'a'),
    };
    for (const auto& url : refused) {
        SCOPED_TRACE(url);
        errors_.clear();
        EXPECT_FALSE(engine::OpenExternalLink(url));
        // Each refusal must write exactly one error line, and the assertion also guards the access
        // to errors_[0].
        ASSERT_EQ(errors_.size(), 1u);
        EXPECT_NE(errors_[0].find("refused"), std::string::npos);
        // The log line itself carries no raw control bytes.
        for (char c : errors_[0]) EXPECT_GE(static_cast<unsigned char>(c), 0x20);
    }
    // The recorder is not cleared between links, so one opened anywhere in the table fails here.
    EXPECT_TRUE(opened_.empty());
}

TEST_F(ExternalLinkTest, TheOpenersFailureIsReturned) {
    openerResult_ = false;
    EXPECT_FALSE(engine::OpenExternalLink("https://example.com/"));
    // The link is valid, so the false comes from the opener itself, which is called once and not
    // retried.
    EXPECT_EQ(opened_.size(), 1u);
}

// The real opener, with a stand-in "xdg-open" first on PATH that records what it was given.
class RealOpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the X characters in place, so it needs a writable buffer, which then
        // holds the directory's real name.
        std::string tmpl = (fs::temp_directory_path() / "link-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        const std::string script = dir_ + "/xdg-open";
        {
            std::ofstream out(script);
            // The argument is written to .arg and renamed to .done as the last step, so once .done
            // exists the other files are complete. The echo gives the script some output of its
            // own to send to descriptor 1.
            out << "#!/bin/sh\n"
                   "out=\"$LINK_TEST_OUT\"\n"
                   "printf '%s' \"$#\" > \"$out.argc\"\n"
                   "printf '%s' \"$1\" > \"$out.arg\"\n"
                   // Read the shell's own descriptors before any redirection moves them.
                   "fd0=$(readlink /proc/$$/fd/0)\n"
                   "fd1=$(readlink /proc/$$/fd/1)\n"
                   "fd2=$(readlink /proc/$$/fd/2)\n"
                   "printf '%s' \"$fd0\" > \"$out.fd0\"\n"
                   "printf '%s' \"$fd1\" > \"$out.fd1\"\n"
                   "printf '%s' \"$fd2\" > \"$out.fd2\"\n"
                   "echo noise\n"
                   "mv \"$out.arg\" \"$out.done\"\n";
        }
        ASSERT_EQ(::chmod(script.c_str(), 0755), 0);
        // The old entries stay on PATH behind the test directory because the script needs readlink
        // and mv from them. The optional keeps an unset PATH distinct from an empty one for
        // TearDown.
        if (const char* p = std::getenv("PATH")) oldPath_ = p;
        ::setenv("PATH", (dir_ + ":" + oldPath_.value_or("/usr/bin:/bin")).c_str(), 1);
        ::setenv("LINK_TEST_OUT", (dir_ + "/out").c_str(), 1);
        engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
    }
    void TearDown() override {
        if (oldPath_)
            ::setenv("PATH", oldPath_->c_str(), 1);
        else
            ::unsetenv("PATH");
        ::unsetenv("LINK_TEST_OUT");
        engine::Log::SetSink({});
        // The error_code overload keeps a failed cleanup from throwing out of TearDown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // Children of this process that have exited but were not reaped.
    static int ZombieChildren() {
        int zombies = 0;
        const std::string me = std::to_string(::getpid());
        for (const auto& entry : fs::directory_iterator("/proc")) {
            std::ifstream stat(entry.path() / "stat");
            std::string line;
            // Entries that are not processes, and processes that ended during the walk, have no
            // readable stat line and are skipped.
            if (!std::getline(stat, line)) continue;
            // The command name stands in parentheses and may itself contain spaces or a closing
            // parenthesis, so fields are counted from the last one.
            const auto close = line.rfind(')');
            if (close == std::string::npos) continue;
            char state = 0;
            std::string ppid;
            // Skips the parenthesis and the space after it: "123 (sh) Z 45 ..." leaves "Z 45 ...",
            // giving state Z and parent 45.
            std::istringstream rest(line.substr(close + 2));
            rest >> state >> ppid;
            if (ppid == me && state == 'Z') ++zombies;
        }
        return zombies;
    }

    // Polls every 10 ms for up to 500 rounds, about five seconds, and then tries once more, so a
    // quick success costs little and a condition that is never met still ends the test.
    template <typename Pred>
    static bool WaitFor(Pred pred) {
        for (int i = 0; i < 500; ++i) {
            if (pred()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return pred();
    }

    std::string dir_;
    std::optional<std::string> oldPath_;
};

TEST_F(RealOpenerTest, StartsXdgOpenWithoutAShellAndReapsIt) {
    // Full of characters a shell would expand, split on or treat as a redirection. One argument
    // that matches the URL exactly shows that none of them was interpreted.
    const std::string url = "https://example.com/?a=$(touch%20pwned)&b=`x`;c|d>e";
    ASSERT_TRUE(engine::OpenExternalLink(url));
    const std::string out = dir_ + "/out";
    // The script runs as a separate process, so its files are read only after the final rename
    // shows up.
    ASSERT_TRUE(WaitFor([&] { return engine::FileExists(out + ".done"); }));
    EXPECT_EQ(engine::ReadFileText(out + ".argc"), "1");
    EXPECT_EQ(engine::ReadFileText(out + ".done"), url);
    EXPECT_FALSE(fs::exists(dir_ + "/pwned"));
    EXPECT_FALSE(fs::exists(dir_ + "/e"));
    EXPECT_EQ(engine::ReadFileText(out + ".fd0"), "/dev/null");
    EXPECT_EQ(engine::ReadFileText(out + ".fd1"), "/dev/null");
    EXPECT_EQ(engine::ReadFileText(out + ".fd2"), "/dev/null");
    // The child can be reaped some time after the script's last command, so this is polled as
    // well.
    EXPECT_TRUE(WaitFor([] { return ZombieChildren() == 0; }));
}

TEST_F(RealOpenerTest, MissingOpenerIsReportedAsFailure) {
    ::setenv("PATH", dir_.c_str(), 1);
    // PATH now holds only the test directory, so removing the script leaves no xdg-open to find,
    // even on a machine that has one installed.
    std::error_code ec;
    fs::remove(dir_ + "/xdg-open", ec);
    EXPECT_FALSE(engine::OpenExternalLink("https://example.com/"));
    // Checked at once, without WaitFor: any child started for the failed attempt must already be
    // reaped when the call returns.
    EXPECT_EQ(ZombieChildren(), 0);
}

}  // namespace
