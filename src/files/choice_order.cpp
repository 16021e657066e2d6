// The words are matched whole, without regard to case or accents, in the
// languages of the code pages the programs support; letters count only in
// pairs ("A and C", "B) y C)", "A, B") or after "only", so that the article
// in "A dog" moves freely. Choices are stored in the stored code page and
// read through it here.
#include "files/choice_order.h"

#include <algorithm>

#include "platform/code_page.h"
#include "platform/folded_words.h"

namespace {

// Words that point at other choices wherever they stand: "above", "both"...
// A stem ending in '*' matches every word it begins ("anterior*" matches
// "anteriores").
const char* const kPlaces[] = {
    "above", "below", "both", "neither", "previous", "preceding", "following",
    "anterior*", "ambas", "ambos",                                             // Spanish, Portuguese
    "precedent*", "dessus", "deux",                                            // French: ci-dessus, les deux
    "oben", "obig*", "genannt*", "beide*",                                     // German
    "precedenti", "sopra", "entramb*",                                         // Italian
    "powyzsz*", "obie", "oba", "vyse", "obe",                                  // Polish, Czech
    "выше", "перечисл*", "вышеперечисл*", "оба", "обе",                        // Russian
    "παραπανω", "προηγουμεν*",                                                 // Greek
    "yukaridaki*", "ikisi*",                                                   // Turkish
    "bovenstaande", "ovenfor", "ovenstaende", "ovan", "begge", "bada",         // Dutch, Nordic
};

// "all", "none": they point at the others only beside a word for the
// answers or a place ("all of these", "ninguna de las respuestas"), since
// "None" alone is also an answer of its own.
const char* const kQuantities[] = {
    "all", "none", "any", "todas", "todos", "ninguna", "ninguno", "nenhuma", "nenhum", "toutes", "tous",
    "aucune", "aucun", "alle", "keine", "keiner", "tutte", "tutti", "nessuna", "nessuno", "wszystkie",
    "zadna", "zadne", "zadnej", "vsechny", "zadna", "все", "ни", "όλα", "ολα", "ολες", "κανενα", "καμια",
    "hepsi", "tumu", "hicbiri", "geen", "ingen", "alla",
};

const char* const kAnswerWords[] = {
    "these", "them", "answers", "choices", "options", "others", "respuestas", "opciones", "alternativas",
    "respostas", "opcoes", "reponses", "propositions", "antworten", "moglichkeiten", "risposte", "opzioni",
    "odpowiedzi", "odpovedi", "moznosti", "ответы", "ответов", "варианты", "вариантов", "απαντησεις",
    "cevaplar", "secenekler", "antwoorden", "svar", "alternativen", "ces", "estas", "estas", "queste",
    "diese", "tych", "этих", "αυτα",
};

// Words that join two letters: "and", "or" and their kin.
const char* const kJoins[] = {
    ",", "/", "&", "and", "or", "nor", "y", "o", "e", "ou", "et", "und", "oder", "i", "a", "lub", "oraz",
    "и", "или", "και", "η", "ve", "veya", "en", "of", "og", "eller", "och", "ja", "tai",
};

bool matches(const std::string& word, std::string_view pattern) {
    if (!pattern.empty() && pattern.back() == '*') {
        pattern.remove_suffix(1);
        return word.compare(0, pattern.size(), pattern) == 0;
    }
    return word == pattern;
}

template <size_t N>
bool isOneOf(const std::string& word, const char* const (&table)[N]) {
    return std::any_of(std::begin(table), std::end(table), [&](const char* p) { return matches(word, p); });
}

// A to E, and the first five letters of the Cyrillic and Greek alphabets
// that Russian and Greek tests letter their choices with.
bool isLetter(const std::string& w) {
    static const char* const kOthers[] = {"а", "б", "в", "г", "д", "α", "β", "γ", "δ", "ε"};
    return (w.size() == 1 && w[0] >= 'a' && w[0] <= 'e') || isOneOf(w, kOthers);
}

}  // namespace

bool refersToOtherChoices(std::string_view choice) {
    auto words = foldedWords(storedCodePage().decode(choice));
    for (size_t k = 0; k < words.size(); ++k) {
        const std::string& w = words[k];
        if (isOneOf(w, kPlaces)) return true;
        if (isOneOf(w, kQuantities))
            for (size_t j = k + 1; j < words.size() && j <= k + 4; ++j)
                if (isOneOf(words[j], kAnswerWords) || isOneOf(words[j], kPlaces)) return true;
        if (isLetter(w) && k + 2 < words.size() && isOneOf(words[k + 1], kJoins) && isLetter(words[k + 2])) return true;
        if ((w == "only" || w == "just") && k + 1 < words.size() && isLetter(words[k + 1]) &&
            (k + 2 == words.size() || isOneOf(words[k + 2], kJoins)))
            return true;
    }
    return false;
}

bool isTrueFalse(const std::vector<std::string>& choices) {
    if (choices.size() != 2) return false;
    static const std::pair<const char*, const char*> kPairs[] = {
        {"true", "false"},       {"verdadero", "falso"}, {"verdadeiro", "falso"}, {"vrai", "faux"},
        {"wahr", "falsch"},      {"richtig", "falsch"},  {"vero", "falso"},       {"prawda", "falsz"},
        {"pravda", "nepravda"},  {"правда", "ложь"},     {"верно", "неверно"},    {"σωστο", "λαθος"},
        {"dogru", "yanlis"},     {"waar", "onwaar"},     {"sand", "falsk"},       {"sant", "usant"},
        {"yes", "no"},
    };
    std::string first = foldedText(storedCodePage().decode(choices[0]));
    std::string second = foldedText(storedCodePage().decode(choices[1]));
    return std::any_of(std::begin(kPairs), std::end(kPairs),
                       [&](const auto& pair) { return first == pair.first && second == pair.second; });
}

std::vector<bool> choicesThatMayMove(const std::vector<std::string>& choices) {
    bool fixed = isTrueFalse(choices);
    for (const std::string& c : choices) fixed = fixed || refersToOtherChoices(c);
    return std::vector<bool>(choices.size(), !fixed);
}
