// Free-format and masked numbers, written out digit by digit so that the
// rounding is exactly the one the screens show.
#include "platform/format.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "platform/rounding.h"

namespace {

// Seven significant digits of a positive finite value, the eighth digit
// deciding, as digits and a decimal exponent: value = digits x 10^exponent.
struct Decimal {
    std::string digits;
    int exponent = 0;
};

Decimal sevenDigits(double value) {
    char buf[64];
    // glibc prints the exact binary value, so the eighth digit is the true one.
    std::snprintf(buf, sizeof buf, "%.20e", value);
    std::string text(buf);
    auto ePos = text.find('e');
    int exp10 = std::stoi(text.substr(ePos + 1));
    std::string mantissa;
    for (char c : text.substr(0, ePos))
        if (c != '.') mantissa += c;
    std::string seven = mantissa.substr(0, 7);
    if (mantissa[7] >= '5') {
        int i = 6;
        while (i >= 0 && seven[i] == '9') seven[i--] = '0';
        if (i >= 0) {
            ++seven[i];
        } else {
            seven = "1000000";
            ++exp10;
        }
    }
    Decimal d;
    d.exponent = exp10 - 6;
    while (seven.size() > 1 && seven.back() == '0') {
        seven.pop_back();
        ++d.exponent;
    }
    d.digits = seven;
    return d;
}

std::string plainOrExponent(double magnitude) {
    Decimal d = sevenDigits(magnitude);
    int k = static_cast<int>(d.digits.size());
    int e = d.exponent;
    if (e >= -7 && e <= 7 && k + e <= 7) {
        if (k + e >= 1) {
            if (e >= 0) return d.digits + std::string(e, '0');
            return d.digits.substr(0, k + e) + "." + d.digits.substr(k + e);
        }
        return "." + std::string(-(k + e), '0') + d.digits;
    }
    std::string out = d.digits.substr(0, 1);
    if (k > 1) out += "." + d.digits.substr(1);
    int shown = k + e - 1;
    char buf[16];
    std::snprintf(buf, sizeof buf, "E%c%02d", shown < 0 ? '-' : '+', std::abs(shown));
    return out + buf;
}

// |value| x 10^decimals rounded to a whole number, as decimal digits. The
// rounding works on the seven significant digits a single holds, so that
// 0.35 is the exact half the user sees and goes up to 0.4.
std::string scaledDigits(double magnitude, int decimals) {
    if (magnitude == 0) return "0";
    Decimal d = sevenDigits(magnitude);
    int shift = d.exponent + decimals;
    if (shift >= 0) return d.digits + std::string(shift, '0');
    int keep = static_cast<int>(d.digits.size()) + shift;
    if (keep < 0) return "0";
    std::string kept = keep > 0 ? d.digits.substr(0, keep) : "0";
    if (d.digits[keep] >= '5') {
        int i = static_cast<int>(kept.size()) - 1;
        while (i >= 0 && kept[i] == '9') kept[i--] = '0';
        if (i >= 0) ++kept[i];
        else kept.insert(0, "1");
    }
    return kept;
}

}  // namespace

std::string formatNumber(float value) {
    double v = value;
    if (std::isnan(v)) return " NaN ";
    if (std::isinf(v)) return v < 0 ? "-Inf " : " Inf ";
    if (v == 0) return " 0 ";
    std::string body = plainOrExponent(std::fabs(v));
    return (v < 0 ? "-" : " ") + body + " ";
}

std::string formatUsing(std::string_view mask, float value) {
    auto start = mask.find('#');
    if (start == std::string_view::npos) return std::string(mask);
    size_t end = start;
    while (end < mask.size() && mask[end] == '#') ++end;
    int intPositions = static_cast<int>(end - start);
    int decimals = 0;
    if (end + 1 < mask.size() && mask[end] == '.' && mask[end + 1] == '#') {
        ++end;
        while (end < mask.size() && mask[end] == '#') {
            ++decimals;
            ++end;
        }
    }
    int width = intPositions + (decimals > 0 ? decimals + 1 : 0);

    std::string field;
    double v = value;
    if (!std::isfinite(v)) {
        field = std::string("%") + (std::isnan(v) ? "NaN" : v < 0 ? "-Inf" : "Inf");
    } else {
        std::string digits = scaledDigits(std::fabs(v), decimals);
        if (static_cast<int>(digits.size()) < decimals + 1)
            digits.insert(0, decimals + 1 - digits.size(), '0');
        std::string whole = digits.substr(0, digits.size() - decimals);
        std::string fraction = digits.substr(digits.size() - decimals);
        std::string sign = (v < 0 && digits.find_first_not_of('0') != std::string::npos) ? "-" : "";
        auto compose = [&](const std::string& w) {
            return sign + w + (decimals > 0 ? "." + fraction : "");
        };
        field = compose(whole);
        // The 0 before the point is only shown when a position is free for it.
        if (static_cast<int>(field.size()) > width && whole == "0" && decimals > 0) field = compose("");
        if (static_cast<int>(field.size()) > width)
            field = "%" + compose(whole);
        else
            field.insert(0, width - field.size(), ' ');
    }
    return std::string(mask.substr(0, start)) + field + std::string(mask.substr(end));
}
