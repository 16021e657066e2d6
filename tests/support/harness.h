// The headless console for tests: the real console model and procedures,
// driven by scripted keys that arrive at set times on a fake clock, with an
// in-memory printer and a temporary working directory.
#pragma once

#include <deque>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "files/records.h"
#include "platform/platform.h"
#include "shell/run.h"

// A wait for a key that no script will ever deliver: the test is wrong or
// the program asks for more keys than it should.
struct ScriptExhausted : std::logic_error {
    using std::logic_error::logic_error;
};

// Thrown by the scripted device in place of starting another program.
struct ProgramStarted : std::runtime_error {
    ProgramStarted(const std::string& p, const std::vector<std::string>& a)
        : std::runtime_error("program started: " + p), path(p), arguments(a) {}
    std::string path;
    std::vector<std::string> arguments;
};

class ScriptedKeys : public Device {
public:
    explicit ScriptedKeys(FakeClock& clock) : clock_(clock) {}

    // Keys that arrive `at` seconds after the harness started.
    void typeAt(double at, std::string_view bytes);
    // Keys that arrive right after the ones already scripted.
    void type(std::string_view bytes);
    void typeExtended(int scan) { type(key::extended(scan)); }
    bool exhausted() const { return script_.empty(); }

    void present(const Console&) override { ++presents; }
    void awaitKey(Keyboard& keys, double seconds) override;
    void beep() override { ++beeps; }
    void tone(int frequency, int ticks) override { tones.push_back({frequency, ticks}); }
    void runProgram(const std::string& path, const std::vector<std::string>& arguments) override {
        throw ProgramStarted(path, arguments);
    }

    int beeps = 0;
    int presents = 0;
    std::vector<std::pair<int, int>> tones;

private:
    struct Arrival {
        double at;
        std::string bytes;
    };
    void deliverDue(Keyboard& keys);
    FakeClock& clock_;
    std::deque<Arrival> script_;
};

// A temporary directory that is the current directory while it lives.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }
    void write(const std::string& name, std::string_view bytes) const;
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const;

private:
    std::string path_;
    std::string previous_;
};

class ScreenView {
public:
    explicit ScreenView(const Console& console) : console_(console) {}
    std::string text(int row, int column, int length) const { return console_.text(row, column, length); }
    // The whole row with trailing blanks removed.
    std::string row(int r) const;
    Color colorAt(int row, int column) const { return console_.colorAt(row, column); }
    std::string dump() const { return console_.dump(); }
    int cursorRow() const { return console_.cursorRow(); }
    int cursorColumn() const { return console_.cursorColumn(); }

private:
    const Console& console_;
};

struct Harness {
    Harness();

    TempDir dir;
    FakeClock clock;
    ScriptedKeys keys{clock};
    MemoryPrinter printer;
    Platform io{keys, clock, printer};
    Run run{io};
    ScreenView screen{io.console};

    // A subject's files from records, and its files.lst entry.
    void writeSubject(const std::string& name, const std::vector<QuestionRecord>& questions,
                      const std::vector<AnswerRecord>& answers) const;
    // Puts one question into the run's record buffers, as a caller of
    // AskQuestion would.
    void loadQuestion(std::vector<std::string> lines, std::vector<std::string> choices, int correctChoice);
};

// Records for fixtures.
QuestionRecord makeQuestion(std::vector<std::string> lines);
AnswerRecord makeAnswer(std::vector<std::string> choices, int correctChoice);
// Bytes of a whole file of records.
std::string questionFileBytes(const std::vector<QuestionRecord>& records);
std::string answerFileBytes(const std::vector<AnswerRecord>& records);
