// Tags and entities. This is no HTML parser: question text is a few
// paragraphs with some emphasis, and that is all it needs to read.
#include "bank/formats/html_text.h"

#include <array>
#include <optional>
#include <cctype>
#include <cstdlib>
#include <strings.h>

#include "platform/cp437.h"

namespace {

// The entities of code points 160 to 255, in that order.
constexpr std::array<const char*, 96> kLatin1Entities = {
    "nbsp", "iexcl", "cent", "pound", "curren", "yen", "brvbar", "sect", "uml", "copy", "ordf",
    "laquo", "not", "shy", "reg", "macr", "deg", "plusmn", "sup2", "sup3", "acute", "micro",
    "para", "middot", "cedil", "sup1", "ordm", "raquo", "frac14", "frac12", "frac34", "iquest",
    "Agrave", "Aacute", "Acirc", "Atilde", "Auml", "Aring", "AElig", "Ccedil", "Egrave", "Eacute",
    "Ecirc", "Euml", "Igrave", "Iacute", "Icirc", "Iuml", "ETH", "Ntilde", "Ograve", "Oacute",
    "Ocirc", "Otilde", "Ouml", "times", "Oslash", "Ugrave", "Uacute", "Ucirc", "Uuml", "Yacute",
    "THORN", "szlig", "agrave", "aacute", "acirc", "atilde", "auml", "aring", "aelig", "ccedil",
    "egrave", "eacute", "ecirc", "euml", "igrave", "iacute", "icirc", "iuml", "eth", "ntilde",
    "ograve", "oacute", "ocirc", "otilde", "ouml", "divide", "oslash", "ugrave", "uacute", "ucirc",
    "uuml", "yacute", "thorn", "yuml",
};

const struct {
    const char* name;
    char32_t code;
} kOtherEntities[] = {
    {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''},
    {"ndash", 0x2013}, {"mdash", 0x2014}, {"lsquo", 0x2018}, {"rsquo", 0x2019}, {"ldquo", 0x201C},
    {"rdquo", 0x201D}, {"hellip", 0x2026}, {"bull", 0x2022}, {"minus", 0x2212}, {"alpha", 0x03B1},
    {"beta", 0x03B2}, {"pi", 0x03C0}, {"Omega", 0x03A9}, {"mu", 0x03BC}, {"le", 0x2264},
    {"ge", 0x2265}, {"infin", 0x221E}, {"radic", 0x221A},
};

// Tags whose start or end breaks the text, as a paragraph or a line does.
const char* const kBreakingTags[] = {
    "p", "br", "div", "li", "ul", "ol", "h1", "h2", "h3", "h4", "h5", "h6", "tr", "td", "th",
    "table", "blockquote", "pre", "hr", "dt", "dd",
};

std::optional<char32_t> entityCode(const std::string& name) {
    if (name.size() > 1 && name[0] == '#') {
        bool hex = name[1] == 'x' || name[1] == 'X';
        std::string digits = name.substr(hex ? 2 : 1);
        if (digits.empty() || digits.size() > 7) return std::nullopt;
        char* end = nullptr;
        unsigned long code = std::strtoul(digits.c_str(), &end, hex ? 16 : 10);
        if (*end != '\0' || code == 0 || code >= 0x110000) return std::nullopt;
        return static_cast<char32_t>(code);
    }
    // A non-breaking space only keeps words together on a web page.
    if (name == "nbsp") return U' ';
    for (size_t k = 0; k < kLatin1Entities.size(); ++k)
        if (name == kLatin1Entities[k]) return static_cast<char32_t>(160 + k);
    for (const auto& e : kOtherEntities)
        if (name == e.name) return e.code;
    return std::nullopt;
}

bool isBreakingTag(std::string_view tag) {
    size_t begin = tag.size() > 1 && tag[1] == '/' ? 2 : 1;
    size_t end = begin;
    while (end < tag.size() && std::isalnum(static_cast<unsigned char>(tag[end]))) ++end;
    std::string name(tag.substr(begin, end - begin));
    for (const char* t : kBreakingTags)
        if (strcasecmp(name.c_str(), t) == 0) return true;
    return false;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

}  // namespace

std::string htmlToText(std::string_view html) {
    std::string text;
    for (size_t i = 0; i < html.size();) {
        char c = html[i];
        if (html.substr(i, 4) == "<!--") {
            auto end = html.find("-->", i + 4);
            i = end == std::string_view::npos ? html.size() : end + 3;
        } else if (c == '<' && i + 1 < html.size() &&
                   (std::isalpha(static_cast<unsigned char>(html[i + 1])) || html[i + 1] == '/')) {
            auto end = html.find('>', i);
            if (end == std::string_view::npos) end = html.size() - 1;
            if (isBreakingTag(html.substr(i, end - i))) text += ' ';
            i = end + 1;
        } else if (c == '&') {
            auto end = html.find(';', i);
            std::optional<char32_t> code;
            if (end != std::string_view::npos && end - i <= 10) code = entityCode(std::string(html.substr(i + 1, end - i - 1)));
            if (code) {
                appendUtf8(text, *code);
                i = end + 1;
            } else {
                text += c;
                ++i;
            }
        } else {
            text += isSpace(c) ? ' ' : c;
            ++i;
        }
    }
    std::string out;
    for (char c : text) {
        if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
        out += c;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}
