// Report text of the bank tool.
#include "bank/report_text.h"

#include <ctime>

// Bytes 128 and above pass unchanged, so multibyte UTF-8 letters survive; only bytes below 32 and
// DEL are replaced.
std::string shownText(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
    return out;
}

std::string todayText() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills `local` rather than a static buffer shared between calls.
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

std::string asciiText(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) >= 127) c = '?';
    return out;
}
