// Which choices of a question may change places. A choice such as "All of
// the above", "None of these", "Both A and B" or "A and C" means something
// only where it stands and beside the others it names, so a question that
// holds one keeps every choice in place. English wording is recognised; the
// letters A to E are recognised in any language.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Whether the choice's text points at other choices, by place or by letter.
bool refersToOtherChoices(std::string_view choice);

// For each choice, whether shuffling may move it: all true, or all false
// when any choice refers to the others.
std::vector<bool> choicesThatMayMove(const std::vector<std::string>& choices);
