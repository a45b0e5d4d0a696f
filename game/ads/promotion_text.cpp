/*
 * Takes a promotion record apart and judges its parts without touching files or the network. The
 * parser strips one line break, splits the fields, and checks the number and then the file id,
 * stopping at the first fault. The name, link and address helpers are separate so that callers can
 * apply the same rules to other text.
 */
#include "game/ads/promotion_text.h"

#include <cctype>
#include <charconv>
#include <vector>

namespace tresselle {

namespace {

// There is one more piece than there are separators: "7;;x" gives "7", "" and "x", and empty text
// gives one empty piece. The pieces are views and must not outlive text.
std::vector<std::string_view> Split(std::string_view text, char sep) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(sep, start);
        if (at == std::string_view::npos) {
            out.push_back(text.substr(start));
            return out;
        }
        out.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::optional<int> ParseWholeNumber(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    // from_chars accepts a minus sign but not a plus sign, so the plus is removed first.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    int value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // Both tests are needed: a number too large for an int sets ec, while "12a" reads 12 without
    // an error but stops before the end.
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

}  // namespace

bool IsPlainFileId(std::string_view id) {
    // Refusing a leading dot also rules out "." and "..", which would name folders.
    if (id.empty() || id.size() > kMaxFileIdLength || id.front() == '.') return false;
    for (char c : id)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-')) return false;
    return true;
}

bool IsOpenablePromotionLink(std::string_view link) {
    return link.starts_with("https://") || link.starts_with("market://");
}

std::string FileNamePart(std::string_view url) {
    const std::size_t end = url.find_first_of("?#");
    if (end != std::string_view::npos) url = url.substr(0, end);
    const std::size_t slash = url.rfind('/');
    return std::string(slash == std::string_view::npos ? url : url.substr(slash + 1));
}

PromotionParse ParsePromotionText(std::string_view text, std::string_view marketId) {
    PromotionParse p;
    // The two-character ending is tested first; otherwise the CR of a CR LF would stay in the last
    // field.
    if (text.ends_with("\r\n")) text.remove_suffix(2);
    else if (text.ends_with('\n') || text.ends_with('\r')) text.remove_suffix(1);
    if (text.empty()) return p;
    const std::vector<std::string_view> fields = Split(text, ';');
    if (fields.size() < 2) return p;
    const std::optional<int> number = ParseWholeNumber(fields[0]);
    if (!number) {
        p.outcome = PromotionParse::Outcome::BadNumber;
        p.error = "the promotion number is not a whole number";
        return p;
    }
    if (!IsPlainFileId(fields[1])) {
        p.outcome = PromotionParse::Outcome::BadFileId;
        p.error = "the file id is not a plain file name";
        return p;
    }
    p.outcome = PromotionParse::Outcome::Promotion;
    p.record.number = *number;
    p.record.fileId = std::string(fields[1]);
    // "7;abc" and "7;abc;" both fall back to marketId followed by "abc".
    p.record.link = fields.size() >= 3 && !fields[2].empty() ? std::string(fields[2])
                                                             : std::string(marketId) + p.record.fileId;
    return p;
}

}  // namespace tresselle
