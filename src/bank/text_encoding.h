// The bytes of a question file as UTF-8 text: a byte-order mark says
// UTF-8 or UTF-16; bytes that are valid UTF-8 are taken as such; anything
// else was most likely saved by a Western European Windows program and is
// read as Windows-1252. A name given by the user (any name iconv knows)
// wins over all of that. A file of any size is decoded a piece at a time.
#pragma once

#include <iconv.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct DecodedText {
    std::string utf8;
    std::string encoding;   // "UTF-8", "UTF-16LE", "Windows-1252", or the name given
};

// Nullopt, with the reason, when the name is unknown or the bytes are not
// text in it.
// Takes the bytes over, so that text already in UTF-8 is not copied.
std::optional<DecodedText> decodeText(std::string bytes, const std::string& encoding, std::string* problem);

// Text in an encoding iconv knows, turned into UTF-8 a piece at a time:
// a sequence that the end of one piece cuts is finished by the next, so
// the pieces decode exactly as their whole would.
class PieceDecoder {
public:
    // Null, with the reason, when iconv does not know the name. `offset`:
    // how many bytes of the file come before the first one decoded (a
    // byte-order mark), so that a fault is reported at its place in the file.
    static std::unique_ptr<PieceDecoder> open(const std::string& from, std::string* problem, size_t offset = 0);
    ~PieceDecoder();
    PieceDecoder(const PieceDecoder&) = delete;
    PieceDecoder& operator=(const PieceDecoder&) = delete;

    // Appends the UTF-8 of `bytes` to `out`; `last` when no bytes follow
    // them. False, with the byte of the file at fault, when they are not
    // text in the encoding.
    bool decode(std::string_view bytes, bool last, std::string& out, std::string* problem);

private:
    PieceDecoder(iconv_t cd, std::string from, size_t offset) : cd_(cd), from_(std::move(from)), offset_(offset) {}

    iconv_t cd_;
    std::string from_;
    size_t offset_;       // of the first byte in `held_`
    std::string held_;    // the start of a sequence the last piece cut
};

bool isValidUtf8(std::string_view bytes);
// Windows-1252 bytes as UTF-8; one byte is one character, so any piece of
// a file decodes on its own.
std::string decodeWindows1252(std::string_view bytes);
