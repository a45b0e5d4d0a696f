// Feeds arbitrary bytes to the promotion text parser, as a hostile server could. Whatever it
// accepts must name a plain file id (never a path) and a link, and must not keep the final line
// break in the last field.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/ads/promotion_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const tresselle::PromotionParse p = tresselle::ParsePromotionText(text, "market://details?id=");
    if (p.outcome != tresselle::PromotionParse::Outcome::Promotion) return 0;
    const std::string& id = p.record.fileId;
    if (!tresselle::IsPlainFileId(id)) std::abort();
    if (id.find('/') != std::string::npos || id.find('\\') != std::string::npos || id.starts_with(".")) std::abort();
    if (p.record.link.empty()) std::abort();
    // The final line break belongs to the last field, which is the link only when there are three.
    const bool linkIsLast = std::count(text.begin(), text.end(), ';') == 2;
    if (linkIsLast && text.ends_with("\n") && !text.ends_with("\n\n") && !text.ends_with("\r\n") &&
        p.record.link.ends_with("\n"))
        std::abort();
    if (tresselle::FileNamePart("https://h/f/" + id + ".png") != id + ".png") std::abort();
    return 0;
}
