#pragma once
// The promotion text file the server offers: one record of fields separated by ";" (no quoting,
// empty fields kept): the promotion number, the file id (picture name and store id), and
// optionally the link to open. Further fields are ignored.
//
// The server is outside our control, so the record is read defensively:
//  - one final line break (CR LF, LF or CR) at the very end is not part of the last field;
//    nothing else is trimmed;
//  - the number is a decimal integer (optional sign, optional surrounding spaces) that fits an int;
//  - the file id must be a plain file name (IsPlainFileId), because it names a file in the data
//    folder and is put into an address.
#include <optional>
#include <string>
#include <string_view>

namespace tresselle {

struct PromotionRecord {
    int number = 0;
    std::string fileId;
    std::string link;  // the third field, or the store link for the file id when it is absent or empty
};

struct PromotionParse {
    enum class Outcome {
        Promotion,      // `record` holds it
        Ignored,        // empty, or fewer than two fields: nothing to do
        BadNumber,      // the first field is not a whole number; `error` says why
        BadFileId,      // the file id is not a plain file name; `error` says why
    };
    Outcome outcome = Outcome::Ignored;
    PromotionRecord record;
    std::string error;
};

PromotionParse ParsePromotionText(std::string_view text, std::string_view marketId);

// Letters, digits, '.', '_' and '-', not starting with '.', 1 to kMaxFileIdLength characters.
inline constexpr std::size_t kMaxFileIdLength = 100;
bool IsPlainFileId(std::string_view id);

// Only https links and store links (market://) are opened from the promotion.
bool IsOpenablePromotionLink(std::string_view link);

// The last path segment of an address ("https://h/a/b/X.png" gives "X.png").
std::string FileNamePart(std::string_view url);

}  // namespace tresselle
