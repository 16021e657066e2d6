// Decoding goes through iconv in one pass, a piece at a time, so its time
// grows with the file's size and its memory with the piece's.
#include "bank/text_encoding.h"

#include <cerrno>

namespace {

// The whole of `bytes` from `from` to UTF-8; nullopt, with the offset of
// the first byte that is not text in it, when it fails.
std::optional<std::string> convert(std::string_view bytes, const std::string& from, std::string* problem,
                                   size_t offset = 0) {
    auto decoder = PieceDecoder::open(from, problem, offset);
    std::string out;
    if (!decoder || !decoder->decode(bytes, true, out, problem)) return std::nullopt;
    return out;
}

// Windows-1252 leaves five bytes unused; iconv refuses them, so they are
// read as the Latin-1 controls they would be, and the importers then
// report them as characters the code page lacks.
std::string windows1252(std::string_view bytes) {
    std::string out;
    std::string ignored;
    out.reserve(bytes.size() + bytes.size() / 2);
    size_t start = 0;
    for (size_t i = 0; i <= bytes.size(); ++i) {
        bool unused = i < bytes.size() && (bytes[i] == '\x81' || bytes[i] == '\x8D' || bytes[i] == '\x8F' ||
                                           bytes[i] == '\x90' || bytes[i] == '\x9D');
        if (i < bytes.size() && !unused) continue;
        out += convert(bytes.substr(start, i - start), "WINDOWS-1252", &ignored).value_or("");
        if (unused) {
            out += '\xC2';
            out += bytes[i];
        }
        start = i + 1;
    }
    return out;
}

}  // namespace

std::string decodeWindows1252(std::string_view bytes) { return windows1252(bytes); }

std::unique_ptr<PieceDecoder> PieceDecoder::open(const std::string& from, std::string* problem, size_t offset) {
    iconv_t cd = iconv_open("UTF-8", from.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        *problem = "the encoding \"" + from + "\" is unknown (iconv -l lists those known)";
        return nullptr;
    }
    return std::unique_ptr<PieceDecoder>(new PieceDecoder(cd, from, offset));
}

PieceDecoder::~PieceDecoder() { iconv_close(cd_); }

bool PieceDecoder::decode(std::string_view bytes, bool last, std::string& out, std::string* problem) {
    std::string input = std::move(held_);
    input.append(bytes);
    char* in = input.data();
    size_t inLeft = input.size();
    while (inLeft > 0) {
        size_t had = out.size();
        out.resize(had + inLeft * 2 + 16);
        char* outPtr = out.data() + had;
        size_t outLeft = out.size() - had;
        size_t rc = iconv(cd_, &in, &inLeft, &outPtr, &outLeft);
        out.resize(out.size() - outLeft);
        if (rc != static_cast<size_t>(-1)) break;
        if (errno == E2BIG) continue;
        // EINVAL: the bytes end inside a sequence, which the next piece finishes.
        if (errno == EINVAL && !last) break;
        *problem = "byte " + std::to_string(offset_ + (input.size() - inLeft) + 1) + " is not text in " + from_;
        return false;
    }
    offset_ += input.size() - inLeft;
    held_.assign(in, inLeft);
    if (last) {
        // A stateful encoding may owe a sequence that returns to its start.
        char tail[16];
        char* outPtr = tail;
        size_t outLeft = sizeof tail;
        iconv(cd_, nullptr, nullptr, &outPtr, &outLeft);
        out.append(tail, sizeof tail - outLeft);
    }
    return true;
}

bool isValidUtf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        int extra = (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) return false;
        char32_t code = c & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            unsigned char f = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((f & 0xC0) != 0x80) return false;
            code = (code << 6) | (f & 0x3F);
        }
        static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
        if (code < kLeast[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += static_cast<size_t>(extra) + 1;
    }
    return true;
}

std::optional<DecodedText> decodeText(std::string owned, const std::string& encoding, std::string* problem) {
    std::string_view bytes = owned;
    if (!encoding.empty()) {
        auto text = convert(bytes, encoding, problem);
        if (!text) return std::nullopt;
        if (text->rfind("\xEF\xBB\xBF", 0) == 0) text->erase(0, 3);
        return DecodedText{std::move(*text), encoding};
    }
    bool mark = bytes.substr(0, 3) == "\xEF\xBB\xBF";
    if (mark) bytes.remove_prefix(3);
    else if (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF") {
        std::string name = bytes[0] == '\xFF' ? "UTF-16LE" : "UTF-16BE";
        auto text = convert(bytes.substr(2), name, problem, 2);
        if (!text) return std::nullopt;
        return DecodedText{std::move(*text), name};
    }
    if (isValidUtf8(bytes)) {
        if (mark) owned.erase(0, 3);
        return DecodedText{std::move(owned), "UTF-8"};
    }
    return DecodedText{windows1252(bytes), "Windows-1252"};
}
