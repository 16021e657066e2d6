// Which choices of a question may change places. A choice such as "All of
// the above", "None of these", "Both A and B" or "A and C" means something
// only where it stands and beside the others it names, so a question that
// holds one keeps every choice in place, and so does a true/false
// question: true comes first wherever it is shown. The wording is
// recognised in the languages of the supported code pages.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Whether the choice's text points at other choices, by place or by letter.
bool refersToOtherChoices(std::string_view choice);

// Whether the two choices are true and false (or yes and no), in that order.
bool isTrueFalse(const std::vector<std::string>& choices);

// For each choice, whether shuffling may move it: all true, or all false
// when any choice refers to the others or the question is true/false.
std::vector<bool> choicesThatMayMove(const std::vector<std::string>& choices);
