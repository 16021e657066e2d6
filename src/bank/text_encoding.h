// The bytes of a question file as UTF-8 text: a byte-order mark says
// UTF-8 or UTF-16; bytes that are valid UTF-8 are taken as such; anything
// else was most likely saved by a Western European Windows program and is
// read as Windows-1252. A name given by the user (any name iconv knows)
// wins over all of that.
#pragma once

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

bool isValidUtf8(std::string_view bytes);
// Windows-1252 bytes as UTF-8; one byte is one character, so any piece of
// a file decodes on its own.
std::string decodeWindows1252(std::string_view bytes);
