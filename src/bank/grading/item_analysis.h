// Item analysis of a graded paper test: per item of the test, across its
// versions, how hard it was, how well it told strong students from weak
// ones, and which choices were picked; and the spread of scores. Pure
// functions over the answers read from the sheets.
#pragma once

#include <array>
#include <string>
#include <vector>

struct GradedSheet {
    std::string testId;
    char version = 'A';
    std::string key;                 // this version's right letters, in its order
    std::vector<int> item;           // per question of this version: its item number, 1-based
    std::string answers;             // per question: A-E, '-' or '*'
    // Per question, the bank's choice behind each printed letter ("CAEBD":
    // printed A is the bank's C); empty when printed in the bank's order.
    std::vector<std::string> choiceOrder;
};

struct ItemStats {
    int item = 0;                    // item number in the test
    int answered = 0;                // sheets that held this item
    int right = 0;
    double difficulty = 0;           // share of those sheets that got it right
    double discrimination = 0;       // point-biserial correlation of the item with the total score
    std::array<int, 5> picked{};     // how often each of the bank's choices A to E was marked
    int blank = 0, several = 0;
    char rightLetter = 0;            // the bank's right choice; 0 when the versions disagree on it
};

struct TestAnalysis {
    std::string testId;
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
