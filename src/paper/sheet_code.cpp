// The text in an answer sheet's QR code:
//   CP1:<version>:<key>:<items>:<test id>
// The items are two base-36 digits each, or "*" when they run 1, 2, 3...
// as on every first version. The test's identity comes last, so that it
// may hold any printable character and still needs no escaping.
#include "paper/sheet_code.h"

#include <algorithm>

namespace {

constexpr std::string_view kPrefix = "CP1:";
constexpr std::string_view kDigits36 = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr int kMaxItem = 36 * 36 - 1;

bool inOrder(const std::vector<int>& item) {
    for (size_t i = 0; i < item.size(); ++i)
        if (item[i] != static_cast<int>(i) + 1) return false;
    return true;
}

std::optional<int> digit36(char c) {
    auto at = kDigits36.find(c);
    if (at == std::string_view::npos) return std::nullopt;
    return static_cast<int>(at);
}

// Splits off the text up to the next ':'.
std::optional<std::string_view> field(std::string_view& rest) {
    auto colon = rest.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    auto part = rest.substr(0, colon);
    rest.remove_prefix(colon + 1);
    return part;
}

bool validTestId(std::string_view id) {
    return std::all_of(id.begin(), id.end(), [](char c) { return c >= 32 && c < 127 && c != '|'; });
}

bool validKey(std::string_view key) {
    return std::all_of(key.begin(), key.end(), [](char c) { return (c >= 'A' && c <= 'E') || c == '-'; });
}

}  // namespace

std::string EncodeSheetCode(const SheetCode& code) {
    std::string text(kPrefix);
    text += code.version;
    text += ':';
    text += code.key;
    text += ':';
    if (code.item.empty() || inOrder(code.item)) {
        text += '*';
    } else {
        for (int n : code.item) {
            n = std::clamp(n, 0, kMaxItem);
            text += kDigits36[n / 36];
            text += kDigits36[n % 36];
        }
    }
    text += ':';
    text += code.testId;
    return text;
}

std::optional<SheetCode> DecodeSheetCode(std::string_view text) {
    if (text.substr(0, kPrefix.size()) != kPrefix) return std::nullopt;
    text.remove_prefix(kPrefix.size());
    auto version = field(text);
    auto key = field(text);
    auto items = key ? field(text) : std::nullopt;
    if (!version || !items || version->size() != 1 || (*version)[0] < 'A' || (*version)[0] > 'Z')
        return std::nullopt;
    if (key->empty() || !validKey(*key) || !validTestId(text)) return std::nullopt;

    SheetCode code;
    code.version = (*version)[0];
    code.key = std::string(*key);
    code.testId = std::string(text);
    if (*items == "*") {
        for (size_t i = 0; i < key->size(); ++i) code.item.push_back(static_cast<int>(i) + 1);
        return code;
    }
    if (items->size() != 2 * key->size()) return std::nullopt;
    for (size_t i = 0; i < items->size(); i += 2) {
        auto high = digit36((*items)[i]), low = digit36((*items)[i + 1]);
        if (!high || !low || *high * 36 + *low == 0) return std::nullopt;
        code.item.push_back(*high * 36 + *low);
    }
    return code;
}
