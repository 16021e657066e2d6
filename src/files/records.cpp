// Encoding and decoding of the fixed-layout records.
#include "files/records.h"

namespace {

// Decoding always sees a whole record: a short read is padded with zero
// bytes, as a read past the end of a file is.
std::string whole(std::string_view bytes, size_t length) {
    // Cut to `length`, then padded with zero bytes, so the substr and getInt16 calls in each
    // decode never run past the end; 3 bytes asked to give 4 come back as those 3 and one zero.
    std::string out(bytes.substr(0, length));
    out.resize(length, '\0');
    return out;
}

}  // namespace

// "ab" at width 4 gives "ab" and two blanks; "abcdef" at width 4 gives "abcd".
std::string fixedWidth(std::string_view value, size_t width) {
    std::string out(value.substr(0, width));
    out.resize(width, ' ');
    return out;
}

std::string trimField(std::string_view field) {
    // Walks back over both blanks and zero bytes, so a field of only fill gives an empty string.
    size_t end = field.size();
    while (end > 0 && (field[end - 1] == ' ' || field[end - 1] == '\0')) --end;
    return std::string(field.substr(0, end));
}

std::uint64_t extendHash(std::uint64_t hash, std::string_view bytes) {
    // Each byte is XORed in, then multiplied by the 64-bit FNV prime; unsigned arithmetic wraps
    // modulo 2^64.
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

std::uint64_t recordPairHash(std::string_view questionBytes, std::string_view answerBytes) {
    // Starts from the FNV offset basis; the order matters, so question-then-answer differs from
    // answer-then-question.
    return extendHash(extendHash(0xcbf29ce484222325ULL, questionBytes), answerBytes);
}

void putInt16(std::string& out, size_t offset, std::int16_t value) {
    // Little-endian, low byte first: -2 becomes 0xFFFE and is stored as FE then FF. There is no
    // bounds check, so offset + 1 must lie inside `out`.
    auto u = static_cast<std::uint16_t>(value);
    out[offset] = static_cast<char>(u & 0xFF);
    out[offset + 1] = static_cast<char>(u >> 8);
}

std::int16_t getInt16(std::string_view bytes, size_t offset) {
    auto lo = static_cast<std::uint8_t>(bytes[offset]);
    auto hi = static_cast<std::uint8_t>(bytes[offset + 1]);
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8)));
}

// The spare word goes into the two trailing zero bytes at 195 only when the three lines fill 195
// bytes, the 65-byte slices that decode reads.
std::string QuestionRecord::encode() const {
    std::string out = fixedWidth(textLine1, kLineWidth) + fixedWidth(textLine2, kLineWidth) +
                      fixedWidth(textLine3, kLineWidth) + std::string(2, '\0');
    putInt16(out, 195, spareWord);
    return out;
}

QuestionRecord QuestionRecord::decode(std::string_view bytes) {
    std::string b = whole(bytes, kLength);
    QuestionRecord r;
    r.textLine1 = b.substr(0, 65);
    r.textLine2 = b.substr(65, 65);
    r.textLine3 = b.substr(130, 65);
    r.spareWord = getInt16(b, 195);
    return r;
}

// Any k other than 1 to 4, such as 0 or 6, gives choice 5.
const std::string& AnswerRecord::choiceLine(int k) const {
    switch (k) {
        case 1: return choiceLine1;
        case 2: return choiceLine2;
        case 3: return choiceLine3;
        case 4: return choiceLine4;
        default: return choiceLine5;
    }
}

std::string& AnswerRecord::choiceLine(int k) {
    return const_cast<std::string&>(static_cast<const AnswerRecord&>(*this).choiceLine(k));
}

std::string AnswerRecord::encode() const {
    std::string out;
    // Five 60-byte choices fill bytes 0 to 299, so the correct choice lands in the two zero bytes
    // at 300.
    for (int k = 1; k <= 5; ++k) out += fixedWidth(choiceLine(k), kChoiceWidth);
    out += std::string(2, '\0');
    putInt16(out, 300, correctChoice);
    return out;
}

AnswerRecord AnswerRecord::decode(std::string_view bytes) {
    std::string b = whole(bytes, kLength);
    AnswerRecord r;
    // For k = 3 this takes bytes 120 to 179.
    for (int k = 1; k <= 5; ++k) r.choiceLine(k) = b.substr((k - 1) * 60, 60);
    r.correctChoice = getInt16(b, 300);
    return r;
}

std::string WrongAnswerRecord::encode() const {
    std::string out(4, '\0');
    putInt16(out, 0, questionNumber);
    putInt16(out, 2, givenChoice);
    return out;
}

WrongAnswerRecord WrongAnswerRecord::decode(std::string_view bytes) {
    std::string b = whole(bytes, kLength);
    return {getInt16(b, 0), getInt16(b, 2)};
}

std::string ScoreRecord::encode() const {
    // The text takes 10+8+20+8 = 46 bytes; the 8 zero bytes hold the four counts at 46, 48, 50 and
    // 52, giving the 54 of kLength.
    std::string out = fixedWidth(testDate, 10) + fixedWidth(testTime, 8) + fixedWidth(takerName, 20) +
                      fixedWidth(subjectName, 8) + std::string(8, '\0');
    putInt16(out, 46, questionCount);
    putInt16(out, 48, rightCount);
    putInt16(out, 50, scorePercent);
    putInt16(out, 52, elapsedSeconds);
    return out;
}

ScoreRecord ScoreRecord::decode(std::string_view bytes) {
    std::string b = whole(bytes, kLength);
    ScoreRecord r;
    r.testDate = b.substr(0, 10);
    r.testTime = b.substr(10, 8);
    r.takerName = b.substr(18, 20);
    r.subjectName = b.substr(38, 8);
    r.questionCount = getInt16(b, 46);
    r.rightCount = getInt16(b, 48);
    r.scorePercent = getInt16(b, 50);
    r.elapsedSeconds = getInt16(b, 52);
    return r;
}
