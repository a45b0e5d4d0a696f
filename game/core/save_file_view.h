#pragma once
// Shows what a save file holds: a game record ("savedGame.dat") or a character save file, as
// indented JSON with every field, defaults filled in.
#include <optional>
#include <string>
#include <vector>

namespace tresselle {

// Nothing, with the reason in `whyNot` when given, when the file cannot be read or holds
// neither kind of record.
// `notes`, when given, receives what the stream reader accepted but noted (replaced UTF-8,
// bytes after the end of the stream).
std::optional<std::string> InspectSaveFile(const std::string& path, std::string* whyNot,
                                           std::vector<std::string>* notes = nullptr);

}  // namespace tresselle
