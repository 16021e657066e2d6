// The text in an answer sheet's QR code:
//   CP1:<version>:<key>:<items>:<test id>
//   CP2:<version>:<key>:<items>:<choice orders>:<test id>
//   CP3:<version>:<key>:<choice counts>:<items>:<test id>
//   CP4:<version>:<key>:<choice counts>:<items>:<choice orders>:<test id>
// The items are two base-36 digits each, or "*" when they run 1, 2, 3...
// as on every first version. A version with shuffled choices writes CP2,
// with each question's order of choices as its rank among the 120 orders
// of five, in two base-36 digits. A sheet that draws only the bubbles of
// each question's choices writes CP3 or CP4, with one digit per question
// for how many it has. The test's identity comes last, so that
// it may hold any printable character and still needs no escaping.
#include "paper/sheet_code.h"

#include <algorithm>

namespace {

constexpr std::string_view kPrefix = "CP1:";
constexpr std::string_view kShuffledPrefix = "CP2:";
constexpr std::string_view kCountedPrefix = "CP3:";
constexpr std::string_view kCountedShuffledPrefix = "CP4:";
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

// An order of the five letters as its rank, 0 to 119, and back.
std::optional<int> rankOfOrder(const std::string& order) {
    if (order.size() != 5) return std::nullopt;
    std::string left = "ABCDE";
    int rank = 0;
    for (char c : order) {
        auto at = left.find(c);
        if (at == std::string::npos) return std::nullopt;
        rank = rank * static_cast<int>(left.size()) + static_cast<int>(at);
        left.erase(at, 1);
    }
    return rank;
}

std::string orderOfRank(int rank) {
    std::string left = "ABCDE", order;
    int place[5];
    for (int size = 1; size <= 5; ++size) {
        place[5 - size] = rank % size;
        rank /= size;
    }
    for (int k = 0; k < 5; ++k) {
        order += left[static_cast<size_t>(place[k])];
        left.erase(static_cast<size_t>(place[k]), 1);
    }
    return order;
}

void appendBase36(std::string& text, int n) {
    text += kDigits36[static_cast<size_t>(n / 36)];
    text += kDigits36[static_cast<size_t>(n % 36)];
}

// Two base-36 digits at `at`, or nullopt.
std::optional<int> base36At(std::string_view text, size_t at) {
    auto high = digit36(text[at]), low = digit36(text[at + 1]);
    if (!high || !low) return std::nullopt;
    return *high * 36 + *low;
}

bool validKey(std::string_view key) {
    return std::all_of(key.begin(), key.end(), [](char c) { return (c >= 'A' && c <= 'E') || c == '-'; });
}

}  // namespace

std::string EncodeSheetCode(const SheetCode& code) {
    bool counted = !code.choices.empty();
    std::string text(code.choiceOrder.empty() ? (counted ? kCountedPrefix : kPrefix)
                                              : (counted ? kCountedShuffledPrefix : kShuffledPrefix));
    text += code.version;
    text += ':';
    text += code.key;
    text += ':';
    if (counted) {
        for (int n : code.choices) text += static_cast<char>('0' + std::clamp(n, 2, 5));
        text += ':';
    }
    if (code.item.empty() || inOrder(code.item)) {
        text += '*';
    } else {
        for (int n : code.item) appendBase36(text, std::clamp(n, 0, kMaxItem));
    }
    text += ':';
    if (!code.choiceOrder.empty()) {
        // An order that is no order of A to E cannot be written; it is
        // written as the bank's own, and the decoded code shows it.
        for (const std::string& order : code.choiceOrder) appendBase36(text, rankOfOrder(order).value_or(0));
        text += ':';
    }
    text += code.testId;
    return text;
}

std::optional<SheetCode> DecodeSheetCode(std::string_view text) {
    auto prefix = text.substr(0, kPrefix.size());
    bool shuffled = prefix == kShuffledPrefix || prefix == kCountedShuffledPrefix;
    bool counted = prefix == kCountedPrefix || prefix == kCountedShuffledPrefix;
    if (!shuffled && !counted && prefix != kPrefix) return std::nullopt;
    text.remove_prefix(kPrefix.size());
    auto version = field(text);
    auto key = field(text);
    std::string_view counts;
    if (counted) {
        auto read = key ? field(text) : std::nullopt;
        if (!read) return std::nullopt;
        counts = *read;
    }
    auto items = key ? field(text) : std::nullopt;
    auto orders = items && shuffled ? field(text) : std::nullopt;
    if (!version || !items || (shuffled && !orders) || version->size() != 1 || (*version)[0] < 'A' ||
        (*version)[0] > 'Z')
        return std::nullopt;
    if (key->empty() || !validKey(*key) || !validTestId(text)) return std::nullopt;

    SheetCode code;
    code.version = (*version)[0];
    code.key = std::string(*key);
    code.testId = std::string(text);
    if (counted) {
        if (counts.size() != key->size()) return std::nullopt;
        for (size_t i = 0; i < counts.size(); ++i) {
            int n = counts[i] - '0';
            // The key must stand among the question's own bubbles.
            if (n < 2 || n > 5 || ((*key)[i] != '-' && (*key)[i] - 'A' >= n)) return std::nullopt;
            code.choices.push_back(n);
        }
    }
    if (*items == "*") {
        for (size_t i = 0; i < key->size(); ++i) code.item.push_back(static_cast<int>(i) + 1);
    } else {
        if (items->size() != 2 * key->size()) return std::nullopt;
        for (size_t i = 0; i < items->size(); i += 2) {
            auto n = base36At(*items, i);
            if (!n || *n == 0) return std::nullopt;
            code.item.push_back(*n);
        }
    }
    if (shuffled) {
        if (orders->size() != 2 * key->size()) return std::nullopt;
        for (size_t i = 0; i < orders->size(); i += 2) {
            auto rank = base36At(*orders, i);
            if (!rank || *rank >= 120) return std::nullopt;
            code.choiceOrder.push_back(orderOfRank(*rank));
        }
    }
    return code;
}
