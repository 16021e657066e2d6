// A student's progress in a subject, from the score log: the figures that
// say where they stand and the chart of their scores over time, as text
// for the terminal. The same figures and scores feed the PDF's charts.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bank/score_list.h"
#include "files/records.h"

// One student's tests in one subject, in the order taken (the log's order).
struct ProgressGroup {
    std::string student, subject;  // UTF-8 without blank fill, as first logged
    std::vector<ScoreRecord> tests;
    // The share of the subject the review history predicts the student will
    // recall on the exam day or a week from now (`recalledWhen` says which:
    // "in 7 days", "on the exam day, 2027-06-01"); none when the history
    // does not know them.
    std::optional<double> recalled;
    std::string recalledWhen;
};

// The groups the filter takes, in the order of each one's first test.
// Students and subjects are told apart as the review history tells them
// (studentKey: any letter case, blanks at the ends and in runs aside).
std::vector<ProgressGroup> gatherProgress(std::string_view log, const ScoreFilter& filter = {});

// One line of figures shown for every group. They all live in one table,
// progressFigures(), so a new figure is one row there and shows in the
// terminal and the PDF alike.
struct ProgressFigure {
    std::string label;
    std::function<std::string(const ProgressGroup&)> value;
};
const std::vector<ProgressFigure>& progressFigures();

// The scores as a bar chart of text lines, one bar per test, oldest on the
// left; the last kChartTests tests when there are more. Block characters
// when `unicode`, else plain ASCII.
constexpr int kChartTests = 30;
std::vector<std::string> progressChart(const ProgressGroup& group, bool unicode);

// Every group: its heading, figures and chart.
std::string progressReport(const std::vector<ProgressGroup>& groups, bool unicode);
