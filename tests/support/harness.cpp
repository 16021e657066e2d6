// The test harness: scripted keys on a fake clock, a temporary directory.
#include "support/harness.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

void ScriptedKeys::typeAt(double at, std::string_view bytes) {
    script_.push_back({at, std::string(bytes)});
}

void ScriptedKeys::type(std::string_view bytes) {
    double at = script_.empty() ? clock_.monotonicSeconds() : script_.back().at;
    script_.push_back({at, std::string(bytes)});
}

void ScriptedKeys::deliverDue(Keyboard& keys) {
    while (!script_.empty() && script_.front().at <= clock_.monotonicSeconds() + 1e-9) {
        keys.push(script_.front().bytes);
        script_.pop_front();
    }
}

void ScriptedKeys::awaitKey(Keyboard& keys, double seconds) {
    deliverDue(keys);
    if (!keys.empty()) return;
    if (seconds < 0) {
        if (script_.empty()) throw ScriptExhausted("the program waits for a key that the script does not type");
        clock_.advance(std::max(0.0, script_.front().at - clock_.monotonicSeconds()));
        deliverDue(keys);
        return;
    }
    // A wait that cannot end early still moves time on by a tick, so a
    // polling loop in a test always reaches its end.
    double limit = clock_.monotonicSeconds() + (seconds > 0 ? seconds : 0.055);
    if (!script_.empty() && script_.front().at <= limit) {
        clock_.advance(std::max(0.0, script_.front().at - clock_.monotonicSeconds()));
        deliverDue(keys);
    } else {
        clock_.advance(limit - clock_.monotonicSeconds());
    }
}

TempDir::TempDir() {
    char cwd[4096];
    previous_ = getcwd(cwd, sizeof cwd) ? cwd : "/";
    std::string tmpl = (std::getenv("TMPDIR") ? std::string(std::getenv("TMPDIR")) : std::string("/tmp")) +
                       "/certprep-test-XXXXXX";
    char* made = mkdtemp(tmpl.data());
    if (!made) throw std::runtime_error("cannot make a temporary directory");
    path_ = made;
    if (chdir(path_.c_str()) != 0) throw std::runtime_error("cannot enter " + path_);
}

TempDir::~TempDir() {
    if (chdir(previous_.c_str()) != 0) { /* nothing better to do in a destructor */ }
    std::string cmd = "chmod -R u+w '" + path_ + "' 2>/dev/null; rm -rf '" + path_ + "'";
    if (std::system(cmd.c_str()) != 0) { /* a leftover temporary directory is harmless */ }
}

void TempDir::write(const std::string& name, std::string_view bytes) const {
    std::ofstream out(path_ + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TempDir::read(const std::string& name) const {
    std::ifstream in(path_ + "/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool TempDir::exists(const std::string& name) const {
    struct stat st {};
    return stat((path_ + "/" + name).c_str(), &st) == 0;
}

std::string ScreenView::row(int r) const {
    std::string t = console_.text(r, 1, Console::kColumns);
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
}

Harness::Harness() = default;

QuestionRecord makeQuestion(std::vector<std::string> lines) {
    lines.resize(3);
    QuestionRecord q;
    q.textLine1 = fixedWidth(lines[0], 65);
    q.textLine2 = fixedWidth(lines[1], 65);
    q.textLine3 = fixedWidth(lines[2], 65);
    return q;
}

AnswerRecord makeAnswer(std::vector<std::string> choices, int correctChoice) {
    choices.resize(5);
    AnswerRecord a;
    for (int k = 1; k <= 5; ++k) a.choiceLine(k) = fixedWidth(choices[k - 1], 60);
    a.correctChoice = static_cast<std::int16_t>(correctChoice);
    return a;
}

std::string questionFileBytes(const std::vector<QuestionRecord>& records) {
    std::string out;
    for (const auto& r : records) out += r.encode();
    return out;
}

std::string answerFileBytes(const std::vector<AnswerRecord>& records) {
    std::string out;
    for (const auto& r : records) out += r.encode();
    return out;
}

void Harness::writeSubject(const std::string& name, const std::vector<QuestionRecord>& questions,
                           const std::vector<AnswerRecord>& answers) const {
    dir.write(name + ".que", questionFileBytes(questions));
    dir.write(name + ".ans", answerFileBytes(answers));
}

void Harness::loadQuestion(std::vector<std::string> lines, std::vector<std::string> choices, int correctChoice) {
    run.questionRecord = makeQuestion(std::move(lines));
    run.answerRecord = makeAnswer(std::move(choices), correctChoice);
}
