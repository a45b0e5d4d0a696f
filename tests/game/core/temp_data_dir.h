/*
 * Points the engine's data directory at a new temporary directory and captures log output in
 * memory. SetUp installs a sink that fills two vectors in step, which the query methods search;
 * TearDown removes the sink and then the directory.
 */
#pragma once
// A fresh data directory for each test, and the log lines written while it lives.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/files.h"

namespace tresselle::testing {

class TempDataDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "tresselle-test-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs a writable buffer, which then
        // holds the real directory name.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        engine::DataDirectory::Set(dir_);
        engine::Log::SetEnabled(true);
        // The sink captures this, so it must be gone before the fixture is destroyed; TearDown
        // clears it first.
        engine::Log::SetSink([this](engine::LogLevel level, std::string_view line) {
            lines_.push_back(std::string(line));
            levels_.push_back(level);
        });
    }
    void TearDown() override {
        engine::Log::SetSink({});
        std::error_code ec;
        // With an error code this overload reports file system errors instead of throwing them, so
        // a failed clean-up does not fail the test.
        std::filesystem::remove_all(dir_, ec);
    }

    const std::string& D() const { return dir_; }
    const std::vector<std::string>& Lines() const { return lines_; }
    void ClearLines() {
        lines_.clear();
        levels_.clear();
    }
    bool Logged(std::string_view part) const {
        for (const auto& l : lines_)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    bool LoggedError() const {
        for (auto level : levels_)
            if (level == engine::LogLevel::Error) return true;
        return false;
    }

private:
    std::string dir_;
    std::vector<std::string> lines_;
    std::vector<engine::LogLevel> levels_;
};

}  // namespace tresselle::testing
