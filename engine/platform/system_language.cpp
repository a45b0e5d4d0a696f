/*
 * Builds the list of wanted languages from one of two sources chosen at compile time: environment
 * variables, or a comma-joined string from the browser. Both keep the source's order and drop
 * empty entries, and neither removes duplicates, so a caller may see a tag twice or get an empty
 * list.
 */
#include "engine/platform/system_language.h"

#include <cstdlib>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

std::vector<std::string> LanguageTagsFromEnvironment(const std::function<const char*(const char*)>& get) {
    std::vector<std::string> tags;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = get(name);
        if (!value || !*value) continue;
        const std::string v(value);
        // "C" and "POSIX" (with or without a codeset) ask for no language: the next one decides.
        const std::string base = v.substr(0, v.find_first_of(".@"));
        if (base == "C" || base == "POSIX") continue;
        // The full value is kept, not the shortened base: "pt_BR.UTF-8" stays whole, while
        // "C.UTF-8" was cut to "C" just for the test above.
        tags.push_back(v);
    }
    return tags;
}

#ifdef __EMSCRIPTEN__
// The browser's list joined by commas; freed by the caller.
EM_JS(char*, tre_navigator_languages, (), {
    var list = (navigator.languages && navigator.languages.length) ? navigator.languages
                                                                  : [navigator.language || ""];
    return stringToNewUTF8(Array.prototype.join.call(list, ","));
});

std::vector<std::string> SystemLanguageTags() {
    std::vector<std::string> tags;
    char* joined = tre_navigator_languages();
    if (!joined) return tags;
    // Copied first, so the browser's buffer can be freed before parsing.
    std::string all(joined);
    std::free(joined);
    std::size_t start = 0;
    // The bound includes the end because a trailing comma puts start there: "de," gives "de", then
    // an empty tag that is skipped.
    while (start <= all.size()) {
        const std::size_t comma = all.find(',', start);
        std::string tag = all.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!tag.empty()) tags.push_back(tag);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return tags;
}
#else
std::vector<std::string> SystemLanguageTags() {
    return LanguageTagsFromEnvironment([](const char* name) { return std::getenv(name); });
}
#endif

}  // namespace engine
