#pragma once
// The languages the system asks for, most wanted first, as locale tags ("pt_BR.UTF-8",
// "de-DE"). On the desktop: LC_ALL, then LC_MESSAGES, then LANG, as the C library reads them for
// messages (an unset or empty variable is skipped; "C" and "POSIX" name no language). In a
// browser: navigator.languages, else navigator.language.
#include <functional>
#include <string>
#include <vector>

namespace engine {

std::vector<std::string> SystemLanguageTags();
// The desktop rule over any variable source (tests pass their own).
std::vector<std::string> LanguageTagsFromEnvironment(const std::function<const char*(const char*)>& get);

}  // namespace engine
