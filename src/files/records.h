// The record layouts shared with the question editor and other programs:
// fixed-width code page 437 text (blank-filled, cut at the width, never
// trimmed on reading) and little-endian 16-bit integers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "files/limits.h"

struct QuestionRecord {
    static constexpr size_t kLength = 197;
    static constexpr size_t kLineWidth = kQuestionLineWidth;
    std::string textLine1, textLine2, textLine3;
    std::int16_t spareWord = 0;

    std::string encode() const;
    static QuestionRecord decode(std::string_view bytes);
    const std::string& textLine(int k) const { return k == 1 ? textLine1 : k == 2 ? textLine2 : textLine3; }
    std::string& textLine(int k) { return k == 1 ? textLine1 : k == 2 ? textLine2 : textLine3; }
};

struct AnswerRecord {
    static constexpr size_t kLength = 302;
    static constexpr size_t kChoiceWidth = ::kChoiceWidth;
    std::string choiceLine1, choiceLine2, choiceLine3, choiceLine4, choiceLine5;
    std::int16_t correctChoice = 0;

    std::string encode() const;
    static AnswerRecord decode(std::string_view bytes);
    const std::string& choiceLine(int k) const;
    std::string& choiceLine(int k);
};

struct WrongAnswerRecord {
    static constexpr size_t kLength = 4;
    std::int16_t questionNumber = 0;
    std::int16_t givenChoice = 0;

    std::string encode() const;
    static WrongAnswerRecord decode(std::string_view bytes);
};

struct ScoreRecord {
    static constexpr size_t kLength = 54;
    std::string testDate;     // 10, mm-dd-yyyy
    std::string testTime;     // 8, hh:mm:ss
    std::string takerName;    // 20
    std::string subjectName;  // 8
    std::int16_t questionCount = 0;
    std::int16_t rightCount = 0;
    std::int16_t scorePercent = 0;
    std::int16_t elapsedSeconds = 0;

    std::string encode() const;
    static ScoreRecord decode(std::string_view bytes);
};

// A text field: the value left-aligned, filled with blanks or cut to width.
std::string fixedWidth(std::string_view value, size_t width);
// Trailing blanks (and code 0 fill) removed, for tools that show a field.
std::string trimField(std::string_view field);

// The 64-bit FNV-1a hash of a question record and then its answer record,
// as they are stored: what names a question to the review history and
// keys its whole text beside the records.
std::uint64_t recordPairHash(std::string_view questionBytes, std::string_view answerBytes);
// The same hash carried on over more bytes.
std::uint64_t extendHash(std::uint64_t hash, std::string_view bytes);

void putInt16(std::string& out, size_t offset, std::int16_t value);
std::int16_t getInt16(std::string_view bytes, size_t offset);
