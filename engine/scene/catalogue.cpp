/*
 * Keeps the game's texts in one process-wide state: the English map as reference and the map of
 * the language shown. Most calls first make sure English is loaded, so texts can be asked for
 * without a prior Load. Language files pass through one reader that accepts only listed codes and
 * flat objects of strings. A lookup tries the current map, then English, then falls back to the
 * key. Each change of texts raises a revision number that callers can compare.
 */
#include "engine/scene/catalogue.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/core/log.h"
#include "engine/scene/resources.h"

namespace engine {
namespace {

struct State {
    bool loaded = false;
    std::string language = Catalogue::kReference;
    std::map<std::string, std::string, std::less<>> reference;  // English
    std::map<std::string, std::string, std::less<>> current;    // the chosen language
    // Also owns the strings that Get returns for missing keys, so those references last only until
    // the next successful Load or Reset.
    std::set<std::string, std::less<>> reportedMissing;
    std::uint64_t revision = 0;
};

State& S() {
    static State s;
    return s;
}

using Map = std::map<std::string, std::string, std::less<>>;

// Fills `out` only after the whole file was read; on failure it keeps its old content. A key that
// occurs twice keeps its last text.
bool ReadMap(const std::string& code, Map& out, std::string* why) {
    std::vector<std::pair<std::string, std::string>> entries;
    if (!Catalogue::ReadFile(code, entries, why)) return false;
    out.clear();
    for (auto& [k, v] : entries) out[k] = std::move(v);
    return true;
}

void EnsureLoaded() {
    State& s = S();
    if (s.loaded) return;
    // Set before the read, so an unreadable English file is logged once and not tried again on
    // every lookup.
    s.loaded = true;
    std::string why;
    if (!ReadMap(Catalogue::kReference, s.reference, &why)) Log::Error("TEXT: no English texts: " + why);
    s.current = s.reference;
    s.language = Catalogue::kReference;
    ++s.revision;
}

std::string Lower(std::string_view v) {
    std::string out(v);
    // The cast to unsigned char matters: tolower is undefined for negative values, which bytes
    // above 127 can be where char is signed.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

const std::vector<std::string>& Catalogue::Codes() {
    static const std::vector<std::string> codes = {"en", "es", "fr", "de", "pt-BR", "it",
                                                   "pl", "tr", "ar", "hi", "ja", "zh-Hans"};
    return codes;
}

std::vector<Catalogue::Language> Catalogue::Languages() {
    // Read once: the menu asks at every visit and the files do not change while the game runs
    // (kept only when every file was read, so that an asset folder set later is still used).
    static std::vector<Language> cached;
    if (!cached.empty()) return cached;
    std::vector<Language> out;
    bool all = true;
    for (const std::string& code : Codes()) {
        std::vector<std::pair<std::string, std::string>> entries;
        // The code stands in as the name when the file is unreadable or has no "language.name".
        std::string name = code;
        if (ReadFile(code, entries)) {
            for (const auto& [k, v] : entries)
                if (k == "language.name") name = v;
        } else {
            all = false;
        }
        out.push_back({code, name});
    }
    if (all) cached = out;
    return out;
}

bool Catalogue::ReadFile(const std::string& code, std::vector<std::pair<std::string, std::string>>& out,
                         std::string* why) {
    auto fail = [why](const std::string& w) {
        if (why) *why = w;
        return false;
    };
    // Only the known codes become file names: a stored or system value never picks a path.
    if (std::find(Codes().begin(), Codes().end(), code) == Codes().end()) return fail("no language " + code);
    const std::string path = Resources::AssetPath("lang/" + code + ".json");
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail("cannot read " + path);
    std::stringstream buffer;
    buffer << in.rdbuf();
    // With exceptions off, bad JSON comes back as a discarded value. The ordered type keeps the
    // keys in file order.
    const auto json = nlohmann::ordered_json::parse(buffer.str(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) return fail(path + " is not a JSON object");
    out.clear();
    for (const auto& [k, v] : json.items()) {
        // Entries before the bad one are already in `out` here, so callers must go by the result,
        // not by the content.
        if (!v.is_string()) return fail(path + ": " + k + " is not a text");
        out.emplace_back(k, v.get<std::string>());
    }
    return true;
}

bool Catalogue::Load(const std::string& code) {
    // Must come first: otherwise the first lookup after this would load English over the chosen
    // language.
    EnsureLoaded();
    State& s = S();
    Map texts;
    std::string why;
    if (code == kReference) {
        texts = s.reference;
    } else if (!ReadMap(code, texts, &why)) {
        Log::Warning("TEXT: " + why + "; English is kept");
        // Returns before the state is touched, so texts, language and revision stay as they were.
        return false;
    }
    s.current = std::move(texts);
    s.language = code;
    s.reportedMissing.clear();
    ++s.revision;
    Log::Info("TEXT: language " + code);
    return true;
}

std::string Catalogue::Match(std::string_view tag) {
    // "pt_BR.UTF-8", "de_DE@euro", "zh-Hans-CN": the language, then the region or script.
    std::string t(tag.substr(0, tag.find_first_of(".@")));
    // "pt_BR.UTF-8" has been cut to "pt_BR" and becomes "pt-BR" here, which gives the language
    // "pt".
    std::replace(t.begin(), t.end(), '_', '-');
    const std::string lang = Lower(t.substr(0, t.find('-')));
    if (lang.empty() || lang == "c" || lang == "posix") return "";
    // One catalogue per language: every Portuguese reads the Brazilian one, every Chinese the
    // simplified one rather than none at all.
    if (lang == "pt") return "pt-BR";
    if (lang == "zh") return "zh-Hans";
    // Only the language part is compared, so "de-AT" finds "de".
    for (const std::string& code : Codes())
        if (code == lang) return code;
    return "";
}

std::string Catalogue::Choose(const std::vector<std::string>& tags) {
    for (const std::string& tag : tags)
        if (std::string code = Match(tag); !code.empty()) return code;
    return kReference;
}

const std::string& Catalogue::language() {
    EnsureLoaded();
    return S().language;
}

bool Catalogue::rightToLeft() { return language() == "ar"; }

std::uint64_t Catalogue::revision() {
    EnsureLoaded();
    return S().revision;
}

const std::string& Catalogue::Get(std::string_view key) {
    EnsureLoaded();
    State& s = S();
    if (auto it = s.current.find(key); it != s.current.end()) return it->second;
    if (auto it = s.reference.find(key); it != s.reference.end()) return it->second;
    // Shown as the key itself, so a missing text is seen rather than blank.
    auto [it, fresh] = s.reportedMissing.emplace(key);
    // `fresh` is true only on the first insertion, so a label asking every frame logs one warning
    // per key.
    if (fresh) Log::Warning("TEXT: no text for " + std::string(key));
    return *it;
}

bool Catalogue::Has(std::string_view key) {
    EnsureLoaded();
    return S().current.count(key) || S().reference.count(key);
}

std::string Catalogue::Fill(std::string_view pattern, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '{') {
            const std::size_t close = pattern.find('}', i);
            // Allows one or two digits: "{0}" has a distance of 2 and "{12}" of 3, while "{}" and
            // "{123}" stay as written. The limit also keeps stoul from overflowing.
            if (close != std::string_view::npos && close > i + 1 && close - i <= 3) {
                const std::string_view digits = pattern.substr(i + 1, close - i - 1);
                if (std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
                    const std::size_t n = std::stoul(std::string(digits));
                    if (n < args.size()) {
                        out += args[n];
                        // The loop's own step then passes the brace. Inserted text is not scanned
                        // again, so an argument containing "{1}" appears literally.
                        i = close;
                        continue;
                    }
                }
            }
        }
        out += pattern[i];
    }
    return out;
}

std::string Catalogue::Format(std::string_view key, std::initializer_list<std::string> args) {
    return Fill(Get(key), std::vector<std::string>(args));
}

void Catalogue::Reset() {
    State& s = S();
    // Carried over the reset so that the number never falls back to one a label has already seen:
    // 5 becomes 6, and the next first use makes it 7.
    const std::uint64_t revision = s.revision;
    s = State{};
    s.revision = revision + 1;  // labels that resolved a text before notice the change
}

}  // namespace engine
