#pragma once
// Catalogue: every text the game shows or shares, in the family's language. One JSON file per
// language in the asset folder's lang/<code>.json, a flat object of keys to texts; English
// (lang/en.json) is the reference and fills any key another language lacks. Texts may hold
// numbered places "{0}", "{1}" that Format fills.
//
//   Catalogue::Load(Catalogue::Choose(SystemLanguageTags()));
//   label->text = Catalogue::Format("share.saved", {fileName});
//
// Which language is chosen: the stored choice when it names a catalogue, else the first of the
// system's languages that has one, else English.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Catalogue {
public:
    static constexpr const char* kReference = "en";
    // The preferences key that keeps a grown-up's choice; it wins over the system's languages.
    static constexpr const char* kPreferenceKey = "language";

    struct Language {
        std::string code;  // the file's name: "de", "pt-BR", "zh-Hans"
        std::string name;  // the language's own name, as its catalogue spells it
    };
    // Every language the game has, in the order the settings list them.
    static const std::vector<std::string>& Codes();
    static std::vector<Language> Languages();

    // Makes `code` the language shown; false (and English kept) when it has no readable file.
    static bool Load(const std::string& code);
    // The catalogue code for a locale tag ("pt_BR.UTF-8", "de-DE", "zh-CN"), "" when none fits.
    static std::string Match(std::string_view tag);
    // The first tag that matches a catalogue, else English.
    static std::string Choose(const std::vector<std::string>& tags);

    static const std::string& language();
    // Whether the current language reads right to left.
    static bool rightToLeft();
    // Counts loads, so that a label can tell its text is out of date.
    static std::uint64_t revision();

    // The text of `key` in the current language, else English, else the key itself.
    static const std::string& Get(std::string_view key);
    static bool Has(std::string_view key);
    static std::string Format(std::string_view key, std::initializer_list<std::string> args);
    // Fills "{n}" with args[n]; a place with no argument stays as written.
    static std::string Fill(std::string_view pattern, const std::vector<std::string>& args);

    // The keys and texts of a catalogue file, in file order (tests, tools); false when unreadable.
    static bool ReadFile(const std::string& code, std::vector<std::pair<std::string, std::string>>& out,
                         std::string* why = nullptr);
    // Back to nothing loaded (English is loaded again on first use).
    static void Reset();
};

}  // namespace engine
