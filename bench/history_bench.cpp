// The review history's figures: choosing the questions of a practice test
// for a 1000-question subject with 100,000 answers in the history, and
// writing one answer to that history, each as a review test does it (the
// subject's files read, the database opened and queried, or one answer
// written in its own transaction).
//
//   history_bench [runs]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <time.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "files/records.h"
#include "history/review_history.h"

namespace {

constexpr int kQuestions = 1000;
constexpr int kStudents = 50;
constexpr int kAnswersEach = 2000;  // every question twice
constexpr double kDay = 86400;

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// Processor time of this process: on a shared machine the fair measure,
// since wall time then counts the other programs' turns too.
double CpuNow() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteSubject(const std::string& dir) {
    std::ofstream questions(dir + "/big.que", std::ios::binary);
    std::ofstream answers(dir + "/big.ans", std::ios::binary);
    for (int k = 1; k <= kQuestions; ++k) {
        QuestionRecord q;
        q.textLine1 = "Question " + std::to_string(k) + " of the big subject";
        questions << q.encode();
        AnswerRecord a;
        for (int c = 1; c <= 5; ++c) a.choiceLine(c) = "Choice " + std::to_string(c);
        a.correctChoice = static_cast<std::int16_t>(1 + k % 5);
        answers << a.encode();
    }
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 50;
    char tmpl[] = "/tmp/certprep-history-bench-XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    WriteSubject(dir);
    const std::string db = dir + "/certprep.db";
    const auto keys = questionKeys(ReadFile(dir + "/big.que"), ReadFile(dir + "/big.ans"));

    // A history of 100,000 answers over two months, written as certprep
    // writes them: one transaction each.
    std::mt19937 random(7);
    const double start = 1.8e9;
    double filling = Now();
    std::vector<double> writes;
    {
        HistoryStore store;
        if (!store.open(db)) return std::fprintf(stderr, "%s\n", store.problem().c_str()), 1;
        for (int s = 0; s < kStudents; ++s) {
            for (int i = 0; i < kAnswersEach; ++i) {
                GivenAnswer a;
                a.student = "Student " + std::to_string(s);
                a.subject = "big";
                a.question = keys[static_cast<size_t>(i % kQuestions)];
                a.answeredAt = start + (i / kQuestions) * 30 * kDay + i * 60.0;
                a.right = random() % 3 != 0;
                a.choice = "A";
                a.secondsTaken = static_cast<double>(random() % 60);
                a.secondsAllowed = 60;
                if (!store.recordAnswer(a, 0.9)) return std::fprintf(stderr, "%s\n", store.problem().c_str()), 1;
            }
        }
    }
    filling = Now() - filling;

    const double today = start + 62 * kDay;
    std::vector<double> choosing, choosingCpu;
    for (int r = 0; r < runs; ++r) {
        double t0 = Now(), c0 = CpuNow();
        ReviewHistory history(db, [&] { return today; }, 0.9);
        auto subjectKeys = questionKeys(ReadFile(dir + "/big.que"), ReadFile(dir + "/big.ans"));
        // As a practice test is set up: the plan read once the name is
        // known, the session's size for the count line, then the order.
        auto plan = history.practicePlan("Student 7", "big");
        if (!plan) return std::fprintf(stderr, "no plan: %s\n", history.report().c_str()), 1;
        const int session = practiceSessionSize(subjectKeys, plan->rows, plan->now, plan->newLeftToday);
        auto order = practiceOrder(subjectKeys, plan->rows, plan->now, [&] { return 0.5f; });
        choosing.push_back(Now() - t0);
        choosingCpu.push_back(CpuNow() - c0);
        if (order.size() != static_cast<size_t>(kQuestions) || session < 0) return std::fprintf(stderr, "no order\n"), 1;
    }
    ReviewHistory history(db, [&] { return today; }, 0.9);
    for (int r = 0; r < runs * 4; ++r) {
        GivenAnswer a;
        a.student = "Student 7";
        a.subject = "big";
        a.question = keys[static_cast<size_t>(r % kQuestions)];
        a.right = r % 2 == 0;
        a.secondsTaken = 10;
        a.secondsAllowed = 60;
        double t0 = Now();
        history.recordAnswer(a);
        writes.push_back(Now() - t0);
    }
    if (!history.report().empty()) return std::fprintf(stderr, "%s\n", history.report().c_str()), 1;

    std::fprintf(stderr, "history of %d answers (%d students, %d questions) written in %.1f s\n",
                 kStudents * kAnswersEach, kStudents, kQuestions, filling);
    // The README's table as it stands there, so its figures are pasted from a run.
    std::printf("| Measure | Target | Figure |\n|---|---|---|\n");
    std::printf("| Choosing a practice test's questions: files read, history opened and queried, session counted, "
                "order made | under "
                "10 ms | %.1f ms (median of %d; worst %.1f ms); processor time %.1f ms (median) |\n",
                Median(choosing) * 1e3, runs, *std::max_element(choosing.begin(), choosing.end()) * 1e3,
                Median(choosingCpu) * 1e3);
    std::printf("| Writing one answer, in its own transaction | under 10 ms | %.2f ms (median of %d; worst %.1f ms) |\n",
                Median(writes) * 1e3, runs * 4, *std::max_element(writes.begin(), writes.end()) * 1e3);
    std::system(("rm -rf '" + dir + "'").c_str());
    return 0;
}
