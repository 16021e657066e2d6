// Subjects for written tests, ways to run a written test, and the printout
// one must give, laid out column by column from the printed forms rather
// than through the printer model.
#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "setup/setup.h"
#include "shell/shell.h"
#include "written/written.h"
#include "support/harness.h"

namespace written {

constexpr const char* kLineEnd = "\r\n";
constexpr const char* kPageBreak = "\f\r\n";

struct Printed {
    QuestionRecord question;
    AnswerRecord answer;
};

// Question i of a subject prints as 1, 2 or 3 question lines in turn: a
// line that starts with two blanks ends the question even when text
// follows it. The right choice is 1 + i mod 5.
inline Printed questionOf(const std::string& subject, int i) {
    std::string id = subject + " " + std::to_string(i);
    std::vector<std::string> lines;
    if (i % 3 == 1) lines = {"Question " + id, "  is cut here " + id, "never looked at " + id};
    if (i % 3 == 2) lines = {"Question " + id, " goes on " + id, "  is cut here " + id};
    if (i % 3 == 0) lines = {"Question " + id, "goes on " + id, " and ends " + id};
    return {makeQuestion(lines), makeAnswer({"Alpha " + id, "Bravo " + id, "Charlie " + id, "Delta " + id,
                                             "Echo " + id},
                                            1 + i % 5)};
}

// The question and answer files of a subject of `count` questions.
inline void writeSubject(const TempDir& dir, const std::string& name, int count) {
    std::vector<QuestionRecord> qs;
    std::vector<AnswerRecord> as;
    for (int i = 1; i <= count; ++i) {
        Printed p = questionOf(name, i);
        qs.push_back(p.question);
        as.push_back(p.answer);
    }
    dir.write(name + ".que", questionFileBytes(qs));
    dir.write(name + ".ans", answerFileBytes(as));
}

inline void writeSubject(Harness& h, const std::string& name, int count) { writeSubject(h.dir, name, count); }

// Opens a subject as the set-up of a written test does, in a known order:
// the last record first.
inline void prepareSubject(Harness& h, const std::string& name, float wanted) {
    Run& run = h.run;
    run.closeSubjectFiles();
    run.chosenFile = name;
    run.questionFile.open(name + ".que", QuestionRecord::kLength);
    run.answerFile.open(name + ".ans", AnswerRecord::kLength);
    run.questionsInFile = static_cast<float>(run.questionFile.lengthBytes()) / QuestionRecord::kLength;
    run.questionsWanted = wanted == 0 ? run.questionsInFile : wanted;
    int held = WholeQuestions(run);
    for (int i = 1; i <= held; ++i) run.questionOrder[i] = static_cast<float>(held + 1 - i);
}

// The questions a subject prepared above prints when `wanted` of its
// `held` questions are asked for, in printed order.
inline std::vector<Printed> printedOf(const std::string& name, int held, int wanted) {
    std::vector<Printed> out;
    for (int i = held; i > held - wanted; --i) out.push_back(questionOf(name, i));
    return out;
}

// A written test from its first subject's question sheets to the main
// menu, each "Y" at the prompt preparing the next subject of the list.
inline Step runWrittenTest(Harness& h, const std::vector<std::pair<std::string, float>>& subjects) {
    h.run.writtenMode = 1;
    h.run.printedCount = 0;
    size_t next = 0;
    prepareSubject(h, subjects[next].first, subjects[next].second);
    ++next;
    Step step = Step::PrintQuestionSheets;
    while (step != Step::MainMenu) {
        if (step == Step::SubjectSelection) {
            prepareSubject(h, subjects.at(next).first, subjects.at(next).second);
            ++next;
            step = Step::PrintQuestionSheets;
        }
        step = RunStep(h.run, step);
    }
    return step;
}

inline std::string questionBlock(int number, const Printed& p) {
    auto empty = [](const std::string& line) { return line[0] == ' ' && line[1] == ' '; };
    char head[8];
    std::snprintf(head, sizeof head, "%3d. ", number);
    std::string out = head + p.question.textLine1 + kLineEnd;
    if (!empty(p.question.textLine2)) {
        out += "     " + p.question.textLine2 + kLineEnd;
        if (!empty(p.question.textLine3)) out += "     " + p.question.textLine3 + kLineEnd;
    }
    out += kLineEnd;
    for (int k = 1; k <= 5; ++k) out += "       " + p.answer.choiceLine(k) + kLineEnd;
    return out + kLineEnd + kLineEnd;
}

// The question pages of a test whose last page already held `onPage` questions.
inline std::string questionPages(const std::vector<Printed>& printed, int onPage = 0) {
    std::string out;
    for (size_t i = 0; i < printed.size(); ++i) {
        out += questionBlock(static_cast<int>(i) + 1, printed[i]);
        if (++onPage == 6) {
            out += kPageBreak;
            onPage = 0;
        }
    }
    return out;
}

inline std::string answerSheet() {
    std::string out = kPageBreak;
    out += "ANSWER SHEET" + std::string(52, ' ') + "NAME:" + kLineEnd;
    out += std::string(64, ' ') + "DATE:" + kLineEnd;
    out += std::string(64, ' ') + "TEST:" + kLineEnd;
    out += kLineEnd;
    out += "     A  B  C  D  E              A  B  C  D  E               A  B  C  D  E" + std::string(kLineEnd);
    for (int r = 1; r <= 50; ++r) {
        char row[96];
        std::snprintf(row, sizeof row, "%3d) O  O  O  O  O         %3d) O  O  O  O  O          %3d) O  O  O  O  O\r\n",
                      r, r + 50, r + 100);
        out += row;
    }
    return out + kPageBreak;
}

// The 13 columns after a key entry's number: five dots three columns
// apart, the v-th struck twice as an asterisk.
inline std::string keyPattern(int v) {
    std::string dots = ".  .  .  .  .";
    if (v >= 1 && v <= 5) dots.replace(static_cast<size_t>(3 * v - 3), 1, "*\b*");
    return dots;
}

// The key from the right choices of the printed questions, in order.
inline std::string answerKey(const std::vector<int>& choices) {
    auto entry = [&](int n) {
        char number[8];
        std::snprintf(number, sizeof number, "%3d) ", n);
        return number + keyPattern(n <= static_cast<int>(choices.size()) ? choices[n - 1] : 0);
    };
    std::string out;
    for (int i = 0; i < 5; ++i) out += kLineEnd;
    for (int r = 1; r <= 50; ++r)
        out += entry(r) + std::string(9, ' ') + entry(r + 50) + std::string(10, ' ') + entry(r + 100) + kLineEnd;
    return out + kPageBreak + kPageBreak;
}

inline std::string wholeTest(const std::vector<Printed>& printed, int onPage = 0) {
    std::vector<int> choices;
    for (const auto& p : printed) choices.push_back(p.answer.correctChoice);
    return questionPages(printed, onPage) + answerSheet() + answerKey(choices);
}

}  // namespace written
