// Which choices may change places: wording that points at other choices
// keeps a question's order; ordinary text, articles included, does not.
#include <gtest/gtest.h>

#include "files/choice_order.h"
#include "platform/code_page.h"

// Case is ignored ("none of the above."). Letters joined by "and", a comma, "or" or "Only" point
// at other choices; a lone letter in ordinary text ("Vitamin C", "Plan B", "A dog") does not, nor
// does "All" or "None" alone.
TEST(ChoiceOrder, ChoicesThatReferToTheOthersStayInPlace) {
    const struct {
        const char* choice;
        bool refers;
    } cases[] = {
        {"All of the above", true},     {"none of the above.", true}, {"Both A and B", true},
        {"A and C", true},              {"B, C or D", true},          {"Only A", true},
        {"Neither of these", true},     {"All of these", true},       {"None of them", true},
        {"The answer below", true},     {"A dog", false},             {"a cat and a dog", false},
        {"Vitamin C", false},           {"TCP and UDP", false},       {"All protocols", false},
        {"None", false},                {"E = mc2", false},           {"Plan B", false},
    };
    for (const auto& c : cases) EXPECT_EQ(refersToOtherChoices(c.choice), c.refers) << c.choice;

    // One pointing choice pins every choice of the question, not only itself.
    EXPECT_EQ(choicesThatMayMove({"red", "green", "blue"}), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(choicesThatMayMove({"red", "green", "All of the above"}), (std::vector<bool>{false, false, false}));
}

// Choices are stored bytes of the stored code page; the wording is read
// through it, in the languages of the supported code pages.
TEST(ChoiceOrder, OtherLanguagesPointAtTheOtherChoicesToo) {
    // Cases are written in UTF-8 and encoded into the stored code page before the check, so the
    // check reads stored bytes as a data file would hold them.
    const struct {
        const char* codePage;
        const char* choice;   // UTF-8
        bool refers;
    } cases[] = {
        {"850", "Las respuestas B) y C) son correctas", true}, {"850", "Todas las anteriores", true},
        {"850", "Ninguna de las respuestas", true},            {"850", "Toutes les réponses", true},
        {"850", "Aucune de ces réponses", true},               {"850", "Alle genannten", true},
        {"850", "Keine der Antworten", true},                  {"850", "Nenhuma das anteriores", true},
        {"850", "A et B", true},                               {"850", "A und C", true},
        {"850", "A/B", true},                                  {"852", "Żadna z powyższych", true},
        {"852", "Wszystkie odpowiedzi", true},                 {"866", "Все перечисленные", true},
        {"866", "Ни одна из перечисленных", true},             {"866", "А и Б", true},
        {"869", "Όλα τα παραπάνω", true},                      {"850", "El agua y la sal", false},
        {"850", "Keine", false},                               {"850", "Vitamina C", false},
        {"866", "Москва", false},                              {"850", "Ortografía", false},
    };
    for (const auto& c : cases) {
        std::string problem;
        // The stored code page is set for each case, since the same words come out as different
        // bytes under each one.
        setStoredCodePage(*CodePage::named(c.codePage, &problem));
        EXPECT_EQ(refersToOtherChoices(storedCodePage().encode(c.choice)), c.refers) << c.choice;
    }
    std::string problem;
    // Reset to 437 so the checks below don't depend on the code page the last case left set.
    // "True" then "False" stays as it is; "False" then "True" may move, both choices together.
    setStoredCodePage(*CodePage::named("437", &problem));
    EXPECT_EQ(choicesThatMayMove({"True", "False"}), (std::vector<bool>{false, false}));
    EXPECT_EQ(choicesThatMayMove({"False", "True"}), (std::vector<bool>{true, true}));
}
