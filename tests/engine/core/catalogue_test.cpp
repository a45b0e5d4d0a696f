/*
 * Tests the text catalogues: what each language's file holds, which catalogue a locale tag leads
 * to, how environment variables yield such tags, and how texts are loaded and filled in. The file
 * check reads every catalogue directly and compares it with the English one. The loaded language
 * is static state shared by all tests, so the fixture resets it after each one and no test
 * inherits another's language.
 */
#include "engine/scene/catalogue.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>

#include "engine/platform/system_language.h"
#include "engine/platform/utf8.h"

namespace engine::testing {
namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// Returns the pairs as a list, not a map, so that a key written twice survives for the caller to
// detect. A failed read is recorded as a test failure, and the caller carries on with whatever was
// read.
Entries Read(const std::string& code) {
    Entries e;
    std::string why;
    EXPECT_TRUE(Catalogue::ReadFile(code, e, &why)) << code << ": " << why;
    return e;
}

// Collects the numbered places of a text, ignoring their order but not their count: "{1} of {0}"
// matches "{0}: {1}", since a translation may reorder them, while "{0} {0}" does not match "{0}".
std::multiset<std::string> Places(const std::string& text) {
    std::multiset<std::string> out;
    static const std::regex place(R"(\{[0-9]+\})");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), place); it != std::sregex_iterator(); ++it)
        out.insert(it->str());
    return out;
}

class CatalogueTest : public ::testing::Test {
protected:
    void TearDown() override { Catalogue::Reset(); }
};

// Every language has exactly the reference's keys, each a non-empty text of valid UTF-8 that
// keeps the reference's numbered places, and names itself.
TEST_F(CatalogueTest, EveryCatalogueHasEveryKeyOfTheReferenceAndNoOther) {
    const Entries reference = Read("en");
    // Guards against an empty or cut-off reference, with which the comparisons below would have
    // little or nothing to compare.
    ASSERT_GT(reference.size(), 40u);
    std::map<std::string, std::string> ref(reference.begin(), reference.end());
    ASSERT_EQ(ref.size(), reference.size()) << "a key twice in en.json";
    ASSERT_EQ(Catalogue::Codes().size(), 12u);
    std::set<std::string> names;
    for (const std::string& code : Catalogue::Codes()) {
        SCOPED_TRACE(code);
        const Entries entries = Read(code);
        std::map<std::string, std::string> texts(entries.begin(), entries.end());
        EXPECT_EQ(texts.size(), entries.size()) << "a key twice";
        for (const auto& [key, english] : ref) {
            auto it = texts.find(key);
            if (it == texts.end()) {
                ADD_FAILURE() << "missing " << key;
                continue;
            }
            EXPECT_FALSE(it->second.empty()) << key;
            EXPECT_TRUE(IsValidUtf8(it->second)) << key;
            EXPECT_EQ(Places(it->second), Places(english)) << key << ": " << it->second;
        }
        // The loop above finds missing keys; this one goes the other way and finds keys the
        // reference lacks.
        for (const auto& [key, text] : texts) EXPECT_TRUE(ref.count(key)) << "stray key " << key;
        // Indexing inserts an empty text when the key is absent, so this must stay after the stray
        // key check.
        names.insert(texts["language.name"]);
    }
    EXPECT_EQ(names.size(), Catalogue::Codes().size()) << "two languages share a name";
}

TEST_F(CatalogueTest, LocaleTagsFindTheirCatalogue) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"pt_BR.UTF-8", "pt-BR"}, {"pt_PT", "pt-BR"},   {"de_DE@euro", "de"}, {"de-AT", "de"},
        {"zh_CN", "zh-Hans"},     {"zh-Hans-CN", "zh-Hans"}, {"ar_EG.UTF-8", "ar"}, {"ja", "ja"},
        {"EN_gb", "en"},          {"fr-CA", "fr"},       {"hi_IN", "hi"},      {"tr_TR.utf8", "tr"},
        {"C", ""},                {"POSIX", ""},         {"C.UTF-8", ""},      {"nl_NL", ""},
        {"", ""},                 {"../../etc", ""},
    };
    // An empty result means that no catalogue fits. Match does not fall back to English itself;
    // Choose does, as the last two checks show.
    for (const auto& [tag, code] : cases) EXPECT_EQ(Catalogue::Match(tag), code) << tag;
    // The first tag with a catalogue wins: nl_NL and sv have none, so Italian is taken before
    // German is reached.
    EXPECT_EQ(Catalogue::Choose({"nl_NL", "sv", "it_IT.UTF-8", "de"}), "it");
    EXPECT_EQ(Catalogue::Choose({"nl_NL", "C"}), "en");
    EXPECT_EQ(Catalogue::Choose({}), "en");
}

TEST_F(CatalogueTest, DesktopLanguageComesFromLcAllThenLcMessagesThenLang) {
    auto from = [](std::map<std::string, std::string> env) {
        // The returned pointers point into the map copy held by this lambda and are valid only as
        // long as it is. A null pointer stands for an unset variable, as with getenv.
        return LanguageTagsFromEnvironment([env](const char* name) -> const char* {
            auto it = env.find(name);
            return it == env.end() ? nullptr : it->second.c_str();
        });
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(from({{"LANG", "de_DE.UTF-8"}}), V{"de_DE.UTF-8"});
    EXPECT_EQ(from({{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR"}, {"LC_ALL", "ja_JP"}}),
              (V{"ja_JP", "fr_FR", "de_DE.UTF-8"}));
    // Empty and "C" ask for no language, so the next variable decides.
    EXPECT_EQ(from({{"LANG", "pl_PL"}, {"LC_ALL", ""}, {"LC_MESSAGES", "C.UTF-8"}}), V{"pl_PL"});
    EXPECT_EQ(Catalogue::Choose(from({{"LANG", "tr_TR"}, {"LC_ALL", "POSIX"}})), "tr");
    EXPECT_TRUE(from({}).empty());
}

TEST_F(CatalogueTest, LoadingALanguageChangesTextsAndAnUnknownOneKeepsTheLast) {
    EXPECT_EQ(Catalogue::Get("welcome.question"), "How old are you?");
    const auto before = Catalogue::revision();
    ASSERT_TRUE(Catalogue::Load("de"));
    EXPECT_GT(Catalogue::revision(), before);
    EXPECT_EQ(Catalogue::language(), "de");
    EXPECT_EQ(Catalogue::Get("welcome.question"), "Wie alt bist du?");
    EXPECT_FALSE(Catalogue::rightToLeft());
    EXPECT_FALSE(Catalogue::Load("xx"));
    // Refused although "en" is a real code: the argument has to be a code, not a path.
    EXPECT_FALSE(Catalogue::Load("../en"));
    EXPECT_EQ(Catalogue::language(), "de");
    ASSERT_TRUE(Catalogue::Load("ar"));
    EXPECT_TRUE(Catalogue::rightToLeft());
    // A key no catalogue has shows itself, so the gap is seen.
    EXPECT_EQ(Catalogue::Get("no.such.key"), "no.such.key");
    EXPECT_FALSE(Catalogue::Has("no.such.key"));
}

TEST_F(CatalogueTest, FillPutsArgumentsInTheirNumberedPlaces) {
    const std::vector<std::string> args = {"a", "b"};
    EXPECT_EQ(Catalogue::Fill("{1}-{0}-{1}", args), "b-a-b");
    // Left exactly as written: an index past the two arguments, a name, an empty pair and an
    // unclosed brace.
    EXPECT_EQ(Catalogue::Fill("{2} {x} {} {0", args), "{2} {x} {} {0");
    EXPECT_EQ(Catalogue::Fill("", args), "");
    EXPECT_EQ(Catalogue::Format("share.saved", {"3.png"}), "Saved in Pictures/Tresselle: 3.png");
}

}  // namespace
}  // namespace engine::testing
