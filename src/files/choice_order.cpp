// The words are matched whole and without regard to case; letters count
// only in pairs ("A and C", "B or D", "A, B") or after "only", so that the
// article in "A dog" moves freely.
#include "files/choice_order.h"

#include <cctype>

namespace {

std::vector<std::string> wordsOf(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    auto flush = [&] {
        if (!word.empty()) words.push_back(word);
        word.clear();
    };
    for (char c : text) {
        unsigned char u = static_cast<unsigned char>(c);
        if (std::isalnum(u)) {
            word += static_cast<char>(std::tolower(u));
        } else {
            flush();
            if (c == ',' || c == '&') words.emplace_back(1, c);
        }
    }
    flush();
    return words;
}

bool isLetter(const std::string& w) { return w.size() == 1 && w[0] >= 'a' && w[0] <= 'e'; }
bool isJoin(const std::string& w) { return w == "and" || w == "or" || w == "," || w == "&" || w == "nor"; }

}  // namespace

bool refersToOtherChoices(std::string_view choice) {
    static const char* const kPlaces[] = {"above", "below", "both", "neither", "previous", "preceding", "following"};
    static const char* const kQuantities[] = {"all", "none", "any"};
    auto words = wordsOf(choice);
    for (size_t k = 0; k < words.size(); ++k) {
        const std::string& w = words[k];
        for (const char* place : kPlaces)
            if (w == place) return true;
        // "all of these", "none of them", "all these", "none of the answers"
        for (const char* q : kQuantities) {
            if (w != q) continue;
            for (size_t j = k + 1; j < words.size() && j <= k + 3; ++j)
                if (words[j] == "these" || words[j] == "them" || words[j] == "answers" || words[j] == "choices" ||
                    words[j] == "options" || words[j] == "others")
                    return true;
        }
        if (isLetter(w) && k + 2 < words.size() && isJoin(words[k + 1]) && isLetter(words[k + 2])) return true;
        if ((w == "only" || w == "just") && k + 1 < words.size() && isLetter(words[k + 1]) &&
            (k + 2 == words.size() || isJoin(words[k + 2])))
            return true;
    }
    return false;
}

std::vector<bool> choicesThatMayMove(const std::vector<std::string>& choices) {
    bool fixed = false;
    for (const std::string& c : choices) fixed = fixed || refersToOtherChoices(c);
    return std::vector<bool>(choices.size(), !fixed);
}
