// What the sheet's QR code holds, so that grading needs no other file: the
// test, the version, its key and where each of its questions stands in the
// test.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct SheetCode {
    // Identifies the test (a short hash of its subjects, seed and date);
    // printable ASCII, no '|'.
    std::string testId;
    char version = 'A';        // 'A'..'Z'
    // Right letter per question in this version's order, "BADC...";
    // '-' for a question whose right choice is damaged in the bank.
    std::string key;
    // Per question of this version: its item number in the test (1-based,
    // the same across versions), for item analysis across versions. Left
    // empty, it stands for 1, 2, 3... in order.
    std::vector<int> item;
    // With shuffled choices: per question of this version, the bank's
    // choice that each of its letters A to E shows, as letters ("CAEBD":
    // this sheet's A is the bank's C). Empty when every version shows the
    // choices in the bank's order, so that item analysis counts the bank's
    // choices whichever letter they stood behind.
    std::vector<std::string> choiceOrder;
    // Per question of this version: how many choices it has (2 to 5), so
    // that the sheet draws, and the grader reads, only those bubbles.
    // Empty when every question has a bubble for each of A to E.
    std::vector<int> choices;
};

// Compact ASCII text for the QR code. Everything but the test's identity
// keeps to the QR code's alphanumeric set, so that the code stays small.
std::string EncodeSheetCode(const SheetCode&);

// nullopt for anything not made by EncodeSheetCode.
std::optional<SheetCode> DecodeSheetCode(std::string_view);
