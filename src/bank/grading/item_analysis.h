// Item analysis of a graded paper test: per item of the test, across its
// versions, how hard it was, how well it told strong students from weak
// ones, and which choices were picked; and the spread of scores. Pure
// functions over the answers read from the sheets.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "paper/paper_record.h"

struct GradedSheet {
    std::string testId;
    char version = 'A';
    std::string key;                 // this version's right letters, in its order
    std::vector<int> item;           // per question of this version: its item number, 1-based
    std::string answers;             // per question: A-E, '-' or '*'
    // Per question, the bank's choice behind each printed letter ("CAEBD":
    // printed A is the bank's C); empty when printed in the bank's order.
    std::vector<std::string> choiceOrder;
    // Per question: how many bubbles it has; empty when all five.
    std::vector<int> choices;
};

struct ItemStats {
    int item = 0;                    // item number in the test
    int answered = 0;                // sheets that held this item
    int right = 0;
    double difficulty = 0;           // share of those sheets that got it right
    double discrimination = 0;       // point-biserial correlation of the item with the total score
    // Both are undefined for an item nobody held; discrimination also when
    // everyone got it right or everyone wrong (nothing to tell apart).
    bool difficultyDefined = false, discriminationDefined = false;
    std::array<int, 5> picked{};     // how often each of the bank's choices A to E was marked
    int blank = 0, several = 0;
    char rightLetter = 0;            // the bank's right choice; 0 when the versions disagree on it
    int choices = 5;                 // the bank's choices A.. the item has
    std::map<char, int> numberIn;                // its question number in each version seen
    std::map<char, std::string> orderIn;         // each version's order of choices ("CAEBD"); bank order when absent
    // The classic flags, given enough sheets: the strongest students chose
    // another letter more often than the key (the bank's letter they chose,
    // else 0), and the distractors nobody chose (bank letters).
    char strongerChoice = 0;
    std::string unchosen;
    std::string text;                // the question's first line (UTF-8), when the test's record has it
};

// Flags need this many sheets: below it, one student's answer decides.
constexpr int kSheetsForFlags = 5;

struct TestAnalysis {
    std::string testId;
    std::string title;               // UTF-8, from the test's record; empty without one
    int sheets = 0;
    int questions = 0;               // of the longest version
    std::vector<ItemStats> items;    // by item number
    std::vector<int> scoreCounts;    // [right answers 0..questions]: how many sheets scored that
    double meanScore = 0;
};

// One analysis per test found among the sheets, in the order first seen.
std::vector<TestAnalysis> analyseTests(const std::vector<GradedSheet>& sheets);

// Point-biserial correlation of a 0/1 item score with the total score; 0
// when either does not vary.
double pointBiserial(const std::vector<int>& itemScore, const std::vector<int>& total);

// The title, the items' text and every version's numbers and letters, from
// the record `paper` kept of the test.
void nameTest(TestAnalysis& analysis, const PaperRecord& record);

// An item as a version printed it: its number there, the counts and the key
// in that version's letters. Without that version, the numbers and letters
// are the bank's (known false).
struct ItemView {
    bool known = false;
    int number = 0;
    std::array<int, 5> picked{};
    std::array<bool, 5> has{};       // the letter is one of the question's choices
    char key = 0, strongerChoice = 0;
    std::string unchosen;
};
ItemView viewIn(const ItemStats& stats, char version);
