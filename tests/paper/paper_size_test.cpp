/*
 * Checks how paperFromEnvironment chooses a paper size from CERTPREP_PAPER, LC_ALL, LC_PAPER and
 * LANG. Each case sets all four variables through an Environment guard, which puts back the old
 * values when the case's loop pass ends, so one case never leaks into the next or into later
 * tests.
 */
#include "paper/paper_size.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Sets the variables for one case and puts the old values back after it.
class Environment {
public:
    // Saves the variable's old value, or its absence, before changing it. A null value unsets the
    // variable. The name pointer is kept, so it must outlive the guard; string literals do.
    void set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // Restores in reverse order, so a variable set twice gets back the value it had before the
    // first set.
    ~Environment() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                setenv(it->first, it->second->c_str(), 1);
            else
                unsetenv(it->first);
        }
    }

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

}  // namespace

// An unknown setting falls back to the locale and must warn. An empty setting counts as unset
// without a warning. C, POSIX and ja_JP all end at A4.
TEST(PaperSize, TheSettingWinsThenTheLocaleThenA4) {
    const struct {
        const char *paper, *all, *lcPaper, *lang;
        Paper want;
        bool warned;
    } cases[] = {
        {nullptr, nullptr, nullptr, nullptr, Paper::A4, false},
        {"letter", nullptr, nullptr, "de_DE.UTF-8", Paper::Letter, false},
        {"A4", nullptr, "en_US.UTF-8", nullptr, Paper::A4, false},
        {"legal", nullptr, nullptr, "en_US.UTF-8", Paper::Letter, true},   // unknown: the locale decides
        {"", nullptr, nullptr, "en_CA.UTF-8", Paper::Letter, false},
        {nullptr, nullptr, "en_GB.UTF-8", "en_US.UTF-8", Paper::A4, false},  // LC_PAPER before LANG
        {nullptr, "es_MX.UTF-8", "fr_FR.UTF-8", nullptr, Paper::Letter, false},   // LC_ALL before both
        {nullptr, nullptr, nullptr, "C.UTF-8", Paper::A4, false},
        {nullptr, nullptr, nullptr, "POSIX", Paper::A4, false},
        {nullptr, nullptr, nullptr, "ja_JP", Paper::A4, false},
    };
    for (const auto& c : cases) {
        Environment env;
        env.set("CERTPREP_PAPER", c.paper);
        env.set("LC_ALL", c.all);
        env.set("LC_PAPER", c.lcPaper);
        env.set("LANG", c.lang);
        PaperChoice choice = paperFromEnvironment();
        std::string what = std::string(c.paper ? c.paper : "-") + " " + (c.all ? c.all : "-") + " " +
                           (c.lcPaper ? c.lcPaper : "-") + " " + (c.lang ? c.lang : "-");
        EXPECT_EQ(choice.paper, c.want) << what;
        // A warning is a non-empty problem string; only the unknown "legal" setting expects one.
        EXPECT_EQ(!choice.problem.empty(), c.warned) << what << ": " << choice.problem;
    }
}
