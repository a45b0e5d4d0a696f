/*
 * Maps relative names to paths under the data directory and moves texts and raw bytes between
 * memory and the files there. The path goes through FullPath first, and a refusal ends the
 * operation. A text is wrapped by nrbf::WriteString and handed to WriteFileAtomic; reading runs
 * the other way, from bytes to parsed stream to root string. SaveDataText and LoadDataText work on
 * a file inside a directory of the same name, and loading moves a file it cannot use aside, while
 * ReadFromFile leaves such a file where it is.
 */
#include "game/core/file_handler.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/platform/nrbf.h"

namespace tresselle {
namespace {

void LogError(const std::string& what) { engine::Log::Error("FileHandler: " + what); }

// Looks at the entry itself without following a symbolic link, so a link whose target is gone
// still counts and CreateNew refuses to write over it.
bool AnythingAt(const std::string& path) {
    std::error_code ec;
    auto status = std::filesystem::symlink_status(path, ec);
    return !ec && status.type() != std::filesystem::file_type::not_found;
}

// What the reader accepted but should not pass unseen (replaced UTF-8, bytes after the end).
void LogNotes(const std::string& file, const engine::nrbf::Stream& stream) {
    for (const std::string& note : stream.notes) engine::Log::Warning("FileHandler: '" + file + "': " + note);
}

const char* ModeName(FileMode mode) {
    switch (mode) {
        case FileMode::CreateNew: return "CreateNew";
        case FileMode::Create: return "Create";
        case FileMode::Open: return "Open";
        case FileMode::OpenOrCreate: return "OpenOrCreate";
        case FileMode::Truncate: return "Truncate";
        case FileMode::Append: return "Append";
    }
    // Reached only by a value that matches no enumerator. With no default label, compilers can
    // warn when a new mode lacks its case.
    return "?";
}

}  // namespace

std::optional<std::string> FileHandler::FullPath(std::string_view relative) {
    // The ".." test is on the raw text, not on path components, so "a..b" is refused as well as
    // "../3". The empty check must come before front(), which is undefined on an empty view; an
    // empty name itself passes and yields D + "/".
    bool refused = (!relative.empty() && relative.front() == '/') || relative.find("..") != std::string_view::npos ||
                   relative.find('\0') != std::string_view::npos || relative.find('\\') != std::string_view::npos;
    if (refused) {
        // Replace a NUL so the log line stays printable.
        std::string shown(relative);
        for (char& c : shown)
            if (c == '\0') c = '?';
        LogError("refused path '" + shown + "'");
        return std::nullopt;
    }
    return engine::DataDirectory::Path() + "/" + std::string(relative);
}

bool FileHandler::IsSaved(const std::string& FileName) {
    std::optional<std::string> dir = FullPath(FileName);
    return dir && engine::DirectoryExists(*dir);
}

bool FileHandler::SaveDataText(const std::string& FileName, const std::optional<std::string>& text) {
    std::optional<std::string> dir = FullPath(FileName);
    if (!dir) return false;
    // The directory is made before the text is looked at, because a call without a text still
    // promises that the directory exists.
    if (!engine::DirectoryExists(*dir)) {
        std::string error;
        if (!engine::CreateDirectories(*dir, &error)) {
            LogError(error);
            return false;
        }
    }
    // Without a text, a file already in the directory keeps its content.
    if (!text) return true;
    engine::Bytes bytes = engine::nrbf::WriteString(*text);
    // Empty bytes mean the text could not be encoded. Stopping here keeps the previous file from
    // being replaced by one without a stream.
    if (bytes.empty()) {
        LogError("text too long for a save file: " + *dir);
        return false;
    }
    std::string error;
    if (!engine::WriteFileAtomic(*dir + "/" + FileName, bytes, &error)) {
        LogError(error);
        return false;
    }
    engine::Log::Info("Data path: " + *dir);
    return true;
}

void FileHandler::LogUnreadable(const std::string& file, const std::string& why) {
    LogError("unreadable file '" + file + "': " + why);
}

void FileHandler::SetAside(const std::string& file) {
    std::string error;
    // A failed move is only logged; the load that led here returns nothing either way.
    if (const auto aside = engine::MoveAside(file, &error))
        engine::Log::Warning("FileHandler: moved the unreadable file to '" + *aside + "'");
    else
        LogError(error);
}

std::optional<std::string> FileHandler::LoadDataText(const std::string& FileName, std::string& file) {
    if (!IsSaved(FileName)) return std::nullopt;
    // Plain joining is enough because IsSaved has already put FileName through FullPath. For "3"
    // this gives D/3/3, the same place SaveDataText writes to.
    file = engine::DataDirectory::Path() + "/" + FileName + "/" + FileName;
    // Missing is the quiet case; anything else in the file's place is read and reported.
    if (!engine::PathExists(file)) return std::nullopt;
    std::string error;
    std::optional<engine::Bytes> bytes = engine::ReadFileBytes(file, &error, kMaxFileBytes);
    if (!bytes) {
        LogError(error);
        SetAside(file);
        return std::nullopt;
    }
    engine::nrbf::ReadResult stream = engine::nrbf::Read(*bytes);
    if (!stream) {
        LogUnreadable(file, stream.error);
        SetAside(file);
        return std::nullopt;
    }
    LogNotes(file, *stream.stream);
    const std::string* root = stream.stream->RootString();
    if (!root) {
        LogUnreadable(file, "the root is not a text");
        SetAside(file);
        return std::nullopt;
    }
    return *root;
}

bool FileHandler::ReadFromFile(const std::string& a_FilePath, std::optional<std::string>& a_Data) {
    a_Data.reset();
    std::optional<std::string> full = FullPath(a_FilePath);
    if (!full || !engine::PathExists(*full)) return false;
    std::string error;
    std::optional<engine::Bytes> bytes = engine::ReadFileBytes(*full, &error, kMaxFileBytes);
    if (!bytes) {
        LogError(error);
        return false;
    }
    engine::nrbf::ReadResult stream = engine::nrbf::Read(*bytes);
    if (!stream) {
        LogUnreadable(*full, stream.error);
        return false;
    }
    LogNotes(*full, *stream.stream);
    // A stream with another kind of root still returns true and leaves a_Data empty; the record
    // overload relies on this to tell "not a text" from a failed read.
    if (const std::string* root = stream.stream->RootString()) a_Data = *root;
    return true;
}

bool FileHandler::SaveToFile(const std::string& a_Data, const std::string& a_FilePath, FileMode a_FileMode) {
    std::optional<std::string> full = FullPath(a_FilePath);
    if (!full) return false;
    // Encoding comes before the mode checks, so a text that does not fit fails in every mode
    // without the file being touched.
    engine::Bytes bytes = engine::nrbf::WriteString(a_Data);
    if (bytes.empty()) {
        LogError("text too long for a file: " + *full);
        return false;
    }
    switch (a_FileMode) {
        case FileMode::CreateNew:
            // A directory or a dangling link blocks CreateNew too, not just a regular file.
            if (AnythingAt(*full)) {
                LogError("'" + *full + "' already exists (mode CreateNew)");
                return false;
            }
            break;
        case FileMode::Open:
        case FileMode::Truncate:
            if (!engine::FileExists(*full)) {
                LogError("'" + *full + "' does not exist (mode " + ModeName(a_FileMode) + ")");
                return false;
            }
            break;
        case FileMode::Append:
            // With no file yet, Append falls through to a plain write of the one new stream.
            if (engine::FileExists(*full)) {
                // The file is rebuilt whole and swapped in, so a crash never leaves half a stream.
                std::string error;
                std::optional<engine::Bytes> old = engine::ReadFileBytes(*full, &error, kMaxFileBytes);
                if (!old) {
                    LogError(error);
                    return false;
                }
                // Old bytes stay in front: 40 stored and 30 new bytes are written back as one file
                // of 70.
                old->insert(old->end(), bytes.begin(), bytes.end());
                bytes = std::move(*old);
            }
            break;
        case FileMode::Create:
        case FileMode::OpenOrCreate: break;
    }
    std::string error;
    if (!engine::WriteFileAtomic(*full, bytes, &error)) {
        LogError(error);
        return false;
    }
    return true;
}

bool FileHandler::SaveAsImage(const engine::Bytes& a_Data, const std::string& a_FilePath, FileMode) {
    std::optional<std::string> full = FullPath(a_FilePath);
    if (!full) return false;
    std::string error;
    // The bytes go out as given, with no stream around them, so ReadFromFile is not the
    // counterpart for these files.
    if (!engine::WriteFileAtomic(*full, a_Data, &error)) {
        LogError(error);
        return false;
    }
    return true;
}

bool FileHandler::DeleteSaveFile(const std::string& a_FilePath) {
    std::optional<std::string> full = FullPath(a_FilePath);
    if (!full) return false;
    // unlink removes files only; a directory fails with EISDIR, which is what we want.
    if (::unlink(full->c_str()) != 0) {
        LogError("cannot delete '" + *full + "': " + std::strerror(errno));
        return false;
    }
    // The file went away through a direct system call, so the engine is told here, and only once
    // the removal has succeeded.
    engine::NoteFilesChanged();
    return true;
}

}  // namespace tresselle
