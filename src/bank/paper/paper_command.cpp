// The paper command: reads the subjects, plans the test, prints each
// version's stream (question pages, answer sheet, key) through the same
// printer model as certprep's written test, and renders them with the
// gradable sheet.
#include "bank/paper/paper_command.h"

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "bank/commands.h"
#include "bank/formats/held_question.h"
#include "bank/paper/paper_plan.h"
#include "bank/report_text.h"
#include "files/data_files.h"
#include "files/limits.h"
#include "files/replace_file.h"
#include "files/subject_entries.h"
#include "files/subject_list.h"
#include "paper/paper_record.h"
#include "paper/paper_size.h"
#include "platform/code_page.h"
#include "paper/written_printout.h"
#include "pdf/printout_pdf.h"
#include "platform/printer.h"
#include "platform/text.h"

namespace {


struct Loaded {
    std::vector<PaperDraw> draws;
    std::vector<std::string> titles;
    bool short_ = false;                  // a subject gave fewer questions than asked
};

std::string trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

std::string titleOf(const std::vector<ListedSubject>& list, const std::string& name) {
    for (const ListedSubject& s : list)
        if (upperCased(trimmed(s.name)) == upperCased(name)) return trimmed(s.title);
    return name;
}

std::optional<Loaded> loadSubjects(const PaperOptions& options, std::ostream& err) {
    std::string listError;
    auto listText = readWholeFile(resolveDataFile(kSubjectListFile));
    auto list = listText ? readAllSubjects(*listText, &listError) : std::vector<ListedSubject>{};
    Loaded loaded;
    for (const std::string& text : options.subjects) {
        auto request = parseSubjectRequest(text);
        if (!request || !isValidSubjectName(request->name)) {
            err << "certprep-bank: a subject is NAME or NAME:COUNT with a count above 0, not \"" << shownText(text)
                << "\"\n";
            return std::nullopt;
        }
        // Drawn twice, a subject could put one question twice into the test.
        for (const PaperDraw& d : loaded.draws) {
            if (upperCased(d.name) == upperCased(request->name)) {
                err << "certprep-bank: " << request->name << " is named twice; name it once with the count wanted\n";
                return std::nullopt;
            }
        }
        SubjectPair pair;
        std::string problem;
        if (!pair.open(request->name, &problem)) {
            err << "certprep-bank: " << shownText(problem) << "\n";
            return std::nullopt;
        }
        PaperDraw draw{request->name, pair.questions(), 0};
        if (draw.questions.empty()) {
            err << "certprep-bank: " << request->name << " holds no questions\n";
            return std::nullopt;
        }
        int held = static_cast<int>(draw.questions.size());
        draw.count = request->count.value_or(held);
        if (draw.count > held) {
            err << "certprep-bank: " << request->name << " holds only " << held << " questions; all are in the test\n";
            draw.count = held;
            loaded.short_ = true;
        }
        loaded.titles.push_back(titleOf(list, request->name));
        loaded.draws.push_back(std::move(draw));
    }
    return loaded;
}

// Names the test in its sheets' codes: its subjects, its seed and the
// text of the questions drawn, hashed (FNV-1a) to eight hex digits, so a
// sheet of another test, or of this one before its bank changed, is told apart.
std::string testIdOf(const std::vector<std::string>& subjects, std::uint64_t seed, const PaperPlan& plan) {
    std::uint32_t hash = 2166136261u;
    auto add = [&](std::string_view bytes) {
        for (char c : bytes) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
        hash = (hash ^ 0xFFu) * 16777619u;
    };
    for (const std::string& s : subjects) add(s);
    add(std::to_string(seed));
    for (const BankQuestion& q : plan.items) {
        add(q.question.encode());
        add(q.answer.encode());
    }
    char id[9];
    std::snprintf(id, sizeof id, "%08X", static_cast<unsigned>(hash));
    return id;
}

// One version's printout, as certprep prints a written test: six
// questions to a page, then the answer sheet and the key.
std::string versionStream(const PaperVersion& version) {
    MemoryPrinter sink;
    FaultRule faults;
    Printer printer(sink, faults);
    WrittenKey key{};
    PageFill page;
    for (size_t k = 0; k < version.questions.size(); ++k) {
        const BankQuestion& q = version.questions[k];
        printQuestionOnPage(printer, page, static_cast<float>(k + 1), q.question, q.answer,
                            q.whole ? &*q.whole : nullptr);
        key[k + 1] = q.answer.correctChoice;
    }
    printAnswerSheet(printer);
    printAnswerKey(printer, key);
    return sink.bytes();
}

// What grading needs to name the test and its items, kept in the data
// directory under the test's identity.
bool keepRecord(const PaperPlan& plan, const std::vector<PaperDraw>& draws, const std::string& title,
                std::ostream& out, std::ostream& err) {
    PaperRecord record;
    record.testId = plan.versions.front().code.testId;
    record.title = storedCodePage().decode(title);
    record.printed = todayText();
    for (size_t k = 0; k < plan.items.size(); ++k) {
        std::string first = storedCodePage().decode(trimmed(plan.items[k].question.textLine1));
        record.items.push_back({draws[plan.sources[k].first].name, plan.sources[k].second, first});
    }
    for (const PaperVersion& v : plan.versions) record.versions.push_back(v.code);
    std::string path = paperRecordPath(record.testId), problem;
    std::error_code ec;
    std::filesystem::create_directories(kPaperRecordFolder, ec);
    if (!replaceFile(path, EncodePaperRecord(record), &problem)) {
        err << "certprep-bank: the test's record " << path << " cannot be written (grading reports will lack "
            << "its title and questions): " << shownText(problem) << "\n";
        return false;
    }
    out << "wrote " << path << " (the questions, for grading)\n";
    return true;
}

std::uint64_t clockSeed() {
    auto now = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(now).count()) % 1000000000ULL;
}

bool writePdf(const std::vector<PrintoutPart>& parts, Paper paper, const std::string& path, std::ostream& out,
              std::ostream& err) {
    std::string problem;
    if (!renderPrintoutPdf(parts, paper, path, &problem)) {
        err << "certprep-bank: " << shownText(problem) << "\n";
        return false;
    }
    out << "wrote " << shownText(path) << "\n";
    return true;
}

}  // namespace

std::optional<SubjectRequest> parseSubjectRequest(const std::string& text) {
    auto colon = text.find(':');
    if (colon == std::string::npos) return SubjectRequest{text, std::nullopt};
    std::string digits = text.substr(colon + 1);
    if (digits.empty() || digits.size() > 4 || digits.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    int count = std::stoi(digits);
    if (count < 1) return std::nullopt;
    return SubjectRequest{text.substr(0, colon), count};
}

std::string versionPath(const std::string& path, char letter) {
    auto slash = path.rfind('/');
    auto dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot == 0) dot = path.size();
    return path.substr(0, dot) + "-" + letter + path.substr(dot);
}

int runPaper(const PaperOptions& options, std::ostream& out, std::ostream& err) {
    if (options.versions < 1 || options.versions > 26) {
        err << "certprep-bank: 1 to 26 versions, not " << options.versions << "\n";
        return kExitFailed;
    }
    std::string why;
    auto title = toBankText(trimBlanks(options.title), &why);
    if (!title) {
        err << "certprep-bank: the title cannot be printed: " << why << "\n";
        return kExitFailed;
    }
    auto loaded = loadSubjects(options, err);
    if (!loaded) return kExitFailed;
    int total = 0;
    for (const PaperDraw& d : loaded->draws) total += d.count;
    if (total > kMaxWrittenQuestions) {
        err << "certprep-bank: a paper test holds at most " << kMaxWrittenQuestions << " questions, not " << total
            << "\n";
        return kExitFailed;
    }

    std::uint64_t seed = options.seed.value_or(clockSeed());
    PaperPlan plan = planPaper(loaded->draws, options.versions, options.shuffleChoices, seed);
    std::vector<std::string> names;
    for (const PaperDraw& d : loaded->draws) names.push_back(d.name);
    std::string testId = testIdOf(names, seed, plan);
    if (title->empty()) {
        for (const std::string& t : loaded->titles) *title += (title->empty() ? "" : ", ") + t;
    }
    PaperChoice paper = paperFromEnvironment();
    if (!paper.problem.empty()) err << "certprep-bank: " << shownText(paper.problem) << "\n";

    std::vector<PrintoutPart> parts;
    std::string stream;
    for (PaperVersion& version : plan.versions) {
        version.code.testId = testId;
        std::string footer = *title + "   version " + version.code.version + "   " + todayText();
        parts.push_back({versionStream(version), footer, SheetPrint{version.code, *title}});
        parts.back().versionPages = true;
        stream += parts.back().stream;
    }

    bool written = true;
    if (options.split) {
        for (const PrintoutPart& part : parts)
            written = written && writePdf({part}, paper.paper, versionPath(options.output, part.sheet->code.version), out, err);
    } else {
        written = writePdf(parts, paper.paper, options.output, out, err);
    }
    std::string problem;
    if (written && !options.prn.empty()) {
        written = replaceFile(options.prn, stream, &problem);
        if (written)
            out << "wrote " << shownText(options.prn) << "\n";
        else
            err << "certprep-bank: " << shownText(problem) << "\n";
    }
    if (!written) return kExitFailed;
    bool kept = keepRecord(plan, loaded->draws, *title, out, err);
    out << "test " << testId << ": " << total << " questions, " << options.versions
        << (options.versions == 1 ? " version" : " versions") << ", seed " << seed << "\n";
    return loaded->short_ || !paper.problem.empty() || !kept ? kExitProblems : kExitOk;
}
