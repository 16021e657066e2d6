// Letter case the way the old programs change it: only the 26 ASCII
// letters, whatever the locale, so a code page byte is never altered.
#pragma once

#include <string>
#include <string_view>

constexpr char upperCased(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

inline std::string upperCased(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = upperCased(c);
    return out;
}
