// The entry parser: one item per entry, quoted or up to a comma, and
// nothing but blanks after it.
#include "platform/entry.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool onlyBlanks(std::string_view rest) {
    for (char c : rest)
        if (!isBlank(c)) return false;
    return true;
}

struct Item {
    std::string text;
    bool quoted = false;
};

// Leading blanks are skipped. A quoted item must have only blanks after its closing quote, so "a",
// b is refused; with no closing quote the rest of the entry, trailing blanks included, is the
// text.
std::optional<Item> readItem(std::string_view entry) {
    size_t pos = 0;
    while (pos < entry.size() && isBlank(entry[pos])) ++pos;
    Item item;
    if (pos < entry.size() && entry[pos] == '"') {
        item.quoted = true;
        auto close = entry.find('"', pos + 1);
        if (close == std::string_view::npos) {
            item.text = std::string(entry.substr(pos + 1));
            return item;
        }
        item.text = std::string(entry.substr(pos + 1, close - pos - 1));
        if (!onlyBlanks(entry.substr(close + 1))) return std::nullopt;
        return item;
    }
    auto comma = entry.find(',', pos);
    std::string_view body = entry.substr(pos, comma == std::string_view::npos ? std::string_view::npos : comma - pos);
    // An unquoted item may hold no comma at all: "1,2" is refused. Otherwise trailing blanks are
    // trimmed, so "  12  " gives "12" and an empty entry an empty item.
    if (comma != std::string_view::npos) return std::nullopt;  // a second item follows
    while (!body.empty() && isBlank(body.back())) body.remove_suffix(1);
    item.text = std::string(body);
    return item;
}

// Length of a well-formed decimal number at the start of text, 0 if none.
size_t numberLength(std::string_view t) {
    size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    size_t digits = 0;
    while (i < t.size() && isDigit(t[i])) ++i, ++digits;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && isDigit(t[i])) ++i, ++digits;
    }
    // A sign or point with no digit is no number; an exponent counts only with digits, so "1E"
    // measures 1 and "1.5e3x" measures 5.
    if (digits == 0) return 0;
    if (i < t.size() && (t[i] == 'E' || t[i] == 'e' || t[i] == 'D' || t[i] == 'd')) {
        size_t j = i + 1;
        if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
        size_t expDigits = 0;
        while (j < t.size() && isDigit(t[j])) ++j, ++expDigits;
        if (expDigits > 0) i = j;
    }
    return i;
}

double toDouble(std::string_view number) {
    std::string s(number);
    for (char& c : s)
        if (c == 'D' || c == 'd') c = 'E';
    return std::strtod(s.c_str(), nullptr);
}

}  // namespace

std::optional<std::string> parseEntryText(std::string_view entry) {
    auto item = readItem(entry);
    if (!item) return std::nullopt;
    return item->text;
}

std::optional<float> parseEntryNumber(std::string_view entry) {
    auto item = readItem(entry);
    if (!item || item->quoted) return std::nullopt;
    std::string_view t = item->text;
    // Quoted text was refused above; an empty entry reads as 0, and the whole item must be the
    // number, so "12 3" is refused. Values beyond float range, such as 1E39, are refused rather
    // than becoming infinite.
    if (t.empty()) return 0.0f;
    size_t len = numberLength(t);
    if (len != t.size()) return std::nullopt;
    double value = toDouble(t);
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(value);
}

double leadingNumber(std::string_view text) {
    size_t len = numberLength(text);
    // No blanks are skipped, so " 5" gives 0; an overflowing "1E400" gives 0 as well.
    if (len == 0) return 0;
    double value = toDouble(text.substr(0, len));
    return std::isfinite(value) ? value : 0;
}
