// import, export, check, scores and print.
#include "bank/commands.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "bank/bank_check.h"
#include "bank/choice_shuffle.h"
#include "bank/file_import.h"
#include "bank/text_encoding.h"
#include "bank/history_commands.h"
#include "bank/history_report.h"
#include "bank/report_text.h"
#include "bank/score_list.h"
#include "bank/progress.h"
#include "files/code_page_setting.h"
#include "files/subject_entries.h"
#include "files/data_files.h"
#include "files/replace_file.h"
#include "files/records.h"
#include "files/subject_list.h"
#include "files/subject_pair.h"
#include "paper/paper_size.h"
#include "platform/code_page.h"
#include "platform/fault.h"
#include "pdf/printout_pdf.h"
#include "pdf/progress_pdf.h"

namespace {

// The subject's title from the subject list, as UTF-8; its name when the
// list does not hold it.
std::string titleOf(const std::string& subject) {
    // Any failure to read the subject list, whether it is missing or unreadable, falls back to the
    // bare subject name, so the caller always gets some title.
    auto content = readWholeFile(resolveDataFile(kSubjectListFile));
    if (!content) return subject;
    std::string problem;
    // The problem text is thrown away: whatever list comes back is searched as it is.
    SubjectList list = readSubjectListPrefix(*content, &problem);
    // Entries are indexed from 1 to subjectCount. The match ignores letter case, so "math" finds
    // an entry written "MATH". The stored title is trimmed and then decoded from the stored code
    // page into UTF-8.
    for (int k = 1; k <= list.subjectCount; ++k)
        if (strcasecmp(list.subjectFile[k].c_str(), subject.c_str()) == 0)
            return storedCodePage().decode(trimField(list.subjectTitle[k]));
    return subject;
}

// For example, plural(1, "question", "questions") gives "1 question", while 0 and 2 take the
// plural form.
std::string plural(size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The first field of the record that comes back different, for export.
std::string firstDifference(const BankQuestion& stored, const BankQuestion& again) {
    // Fields are compared in record order: the three question lines, then the spare word, then the
    // five choices. Only the first one that differs is named. When none of these differs, the
    // difference is reported as the right choice.
    for (int k = 1; k <= 3; ++k)
        if (stored.question.textLine(k) != again.question.textLine(k))
            return "question line " + std::to_string(k) + " would change";
    if (stored.question.spareWord != again.question.spareWord)
        return "its spare word (" + std::to_string(stored.question.spareWord) + ") would be lost";
    for (int k = 1; k <= 5; ++k)
        if (stored.answer.choiceLine(k) != again.answer.choiceLine(k))
            return std::string("choice ") + static_cast<char>('A' + k - 1) + " would change";
    return "its right choice would change";
}

// The summary's warning when the right answers lean on one letter far
// beyond chance: authors whose platform shuffles put the right one first.
std::string leaningLetter(const std::vector<ImportedQuestion>& questions) {
    // Fewer than ten questions are too few to judge, so no warning is given for them.
    if (questions.size() < 10) return "";
    // Index 0 stays unused so that a right choice of 1 to 5 indexes its own counter. Values
    // outside that range are not counted.
    size_t counts[6] = {0, 0, 0, 0, 0, 0};
    for (const ImportedQuestion& q : questions)
        if (q.bank.answer.correctChoice >= 1 && q.bank.answer.correctChoice <= 5) ++counts[q.bank.answer.correctChoice];
    for (int k = 1; k <= 5; ++k)
        if (counts[k] * 10 >= questions.size() * 8)
            return "warning: " + std::to_string(counts[k]) + " of " + std::to_string(questions.size()) +
                   " right answers are " + static_cast<char>('A' + k - 1) +
                   "; if the file's platform shuffled its choices, import with --shuffle-choices\n";
    return "";
}

// Categories as a tree: each after its parent, whatever order the file
// wrote them in (Moodle writes some exports children first).
bool comesBefore(const std::string& a, const std::string& b) {
    // Paths are compared one segment at a time, split at '/'. Plain string order would put "a b"
    // between "a" and "a/b", because ' ' sorts before '/'. Segment order gives "a", "a/b", "a b",
    // which keeps children beside their parent.
    size_t i = 0, j = 0;
    // A segment ends at the next '/' or at the end of the path. After the last segment the index
    // passes size, which ends the loop.
    while (i <= a.size() && j <= b.size()) {
        size_t ai = std::min(a.find('/', i), a.size()), bj = std::min(b.find('/', j), b.size());
        int order = a.compare(i, ai - i, b, j, bj - j);
        if (order != 0) return order < 0;
        i = ai + 1;
        j = bj + 1;
    }
    // When every compared segment is equal, the shorter path is the ancestor and comes first.
    // Equal paths are not ordered either way, so the stable sort keeps them in file order.
    return a.size() < b.size();
}

int listCategories(const ImportResult& result, const ImportOptions& options, std::ostream& out) {
    // A copy is sorted, so result.categories keeps the file's order. Among paths that compare
    // equal, stable_sort also keeps that order.
    std::vector<CategoryCount> categories = result.categories;
    std::stable_sort(categories.begin(), categories.end(),
                     [](const CategoryCount& x, const CategoryCount& y) { return comesBefore(x.path, y.path); });
    for (const CategoryCount& c : categories)
        out << (c.path.empty() ? "(top)" : printableReport(c.path)) << ": " << plural(static_cast<size_t>(c.questions), "question", "questions")
            << ", " << c.importable << " would come in\n";
    // With no categories at all, one line says so, and the status is still success.
    if (result.categories.empty()) out << options.file << ": no questions\n";
    return kExitOk;
}

// How the table was read, said once: the columns passed over and the notes.
std::string readingNotes(const ImportResult& result) {
    std::string out;
    // The passed-over columns go on one comma-separated line, and each note follows on a line of
    // its own. The empty result means there is nothing to say, so callers can append it without
    // checking.
    if (!result.passedOver.empty()) {
        out += "columns passed over: ";
        for (size_t k = 0; k < result.passedOver.size(); ++k) out += (k ? ", " : "") + result.passedOver[k];
        out += "\n";
    }
    for (const std::string& note : result.notes) out += note + "\n";
    return out;
}

// The characters refused for want of a form in the stored code page, each
// once, in the order they were met.
std::u32string refusedCharacters(const std::vector<Diagnostic>& skipped) {
    std::u32string refused;
    for (const Diagnostic& d : skipped) {
        // A reason counts only if it holds "(U+" followed later by ") has no code page ". The hex
        // digits after "(U+" are parsed as the code point, and strtoul stops at the first
        // character that is not hex.
        size_t at = d.reason.find("(U+");
        if (at == std::string::npos || d.reason.find(") has no code page ", at) == std::string::npos) continue;
        auto c = static_cast<char32_t>(std::strtoul(d.reason.c_str() + at + 3, nullptr, 16));
        // A linear search keeps the order in which characters were first met and drops repeats.
        if (refused.find(c) == std::u32string::npos) refused += c;
    }
    return refused;
}

// Which code page would hold what the one in use refused: those that hold
// every refused character, in the order of the table of supported code
// pages, else the one that holds the most.
std::string codePageHint(const std::vector<Diagnostic>& skipped) {
    const std::u32string refused = refusedCharacters(skipped);
    const int inUse = storedCodePage().number();
    std::string lacking = "subjects are stored in code page " + std::to_string(inUse) + ", which lacks these characters";
    // When the settings file already records the code page in use, the directory is bound to it.
    // The hint then points to a separate data directory rather than to other code pages.
    if (auto kept = recordedCodePage(); kept && *kept == inUse)
        return lacking + "; this data directory keeps its text in code page " + std::to_string(inUse) + " (" +
               kSettingsFile + "), so subjects in another code page go in a data directory of their own (--dir)";
    std::vector<int> all;
    int most = 0;
    size_t mostHeld = 0;
    // Candidates are tried in this fixed order, which is also the order they are listed in the
    // hint. A page that cannot be opened is passed over, and so is the one in use.
    for (int number : {850, 852, 857, 860, 863, 865, 866, 737, 869, 437}) {
        std::string ignored;
        auto page = CodePage::named(std::to_string(number), &ignored);
        if (!page || number == inUse) continue;
        size_t held = 0;
        // This counts how many of the refused characters the page can encode, adding 1 for each
        // character that has a form there.
        for (char32_t c : refused) held += page->fromUnicode(c).has_value();
        if (held == refused.size()) all.push_back(number);
        // The comparison is strictly greater, so on a tie the earlier page stays the best. For
        // example, with 3 refused characters, if 852 holds 2 and 866 holds 2, the result is 852
        // with 2 of 3.
        if (held > mostHeld) {
            mostHeld = held;
            most = number;
        }
    }
    if (!all.empty()) {
        std::string list;
        for (int number : all) list += (list.empty() ? "" : ", ") + std::to_string(number);
        return lacking + "; code pages that have them all: " + list +
               " (CERTPREP_CODEPAGE chooses one before the first import)";
    }
    // most stays 0 only when no candidate held even one of the refused characters.
    if (most == 0) return lacking + "; no supported code page has them";
    return lacking + "; no supported code page has them all; " + std::to_string(most) + " has " +
           std::to_string(mostHeld) + " of " + std::to_string(refused.size()) +
           " (CERTPREP_CODEPAGE chooses one before the first import)";
}

}  // namespace

int runImport(const ImportOptions& options, std::ostream& out, std::ostream& err) {
    // With --list nothing is written, so the subject name is not checked.
    if (!options.list && !isValidSubjectName(options.subject)) {
        err << "certprep-bank: a subject name is 1 to 8 letters, digits, _ or -, not \"" << options.subject << "\"\n";
        return kExitFailed;
    }
    std::string problem;
    if (options.list) {
        ImportSettings settings;
        settings.category = options.category;
        settings.room = 0;
        // Listing passes room 0 because no subject is opened or written.
        auto listed = importFile(options.file, options.format, options.encoding, settings, &problem);
        if (!listed) {
            err << "certprep-bank: " << problem << "\n";
            return kExitFailed;
        }
        // Only Moodle XML has categories to list, so a file that reads as any other format is
        // refused.
        if (listed->format != BankFormat::MoodleXml) {
            err << "certprep-bank: --list shows the categories of a Moodle XML file; " << options.file << " reads as "
                << formatName(listed->format) << "\n";
            return kExitFailed;
        }
        // An unreadable file is reported in file:line: form, at the line where reading stopped.
        if (listed->result.unreadable) {
            err << options.file << ":" << listed->result.unreadable->line << ": " << listed->result.unreadable->reason
                << "\n";
            return kExitFailed;
        }
        return listCategories(listed->result, options, out);
    }
    // Before anything is touched.
    if (std::string why = whyUnreadable(options.file); !why.empty()) {
        err << "certprep-bank: cannot read " << options.file << ": " << why << "\n";
        return kExitFailed;
    }

    // A first look, to refuse a subject that needs mending before the file
    // is read and to know how much room it has; the questions go into the
    // subject as it is when they are written, below.
    SubjectPair bank;
    // If this fails, the command stops before the import file is parsed, and nothing has changed.
    if (!bank.open(options.subject, &problem)) {
        err << "certprep-bank: " << problem << "; nothing imported\n";
        return kExitFailed;
    }
    // This prints each problem and then the refusal. It is used after the first look and again
    // when the transaction finds problems in the subject as it then stands.
    auto refuseMending = [&](const std::vector<std::string>& problems) {
        for (const std::string& p : problems) err << p << "\n";
        err << "certprep-bank: " << options.subject
            << " left unchanged; mend its files in certprep-edit first, so that no question is lost\n";
        return kExitFailed;
    };
    // With --replace the existing questions are dropped, so their problems do not block the
    // import.
    if (!options.replace && !bank.problems().empty()) return refuseMending(bank.problems());
    size_t most = static_cast<size_t>(kMaxQuestions);
    // For example, a subject holding kMaxQuestions - 3 questions gives room 3. A subject that is
    // full, or over full, gives 0 rather than wrapping below zero.
    size_t held = options.replace ? 0 : bank.questions().size();
    ImportSettings settings;
    settings.category = options.category;
    settings.room = held < most ? most - held : 0;
    // This room lets the reader count what will not fit. The real room is computed again inside
    // the transaction.
    auto file = importFile(options.file, options.format, options.encoding, settings, &problem);
    if (!file) {
        err << "certprep-bank: " << problem << "\n";
        return kExitFailed;
    }
    ImportResult& result = file->result;
    // The source named in the summary is the format's name, a comma, and then the encoding. A
    // Windows-1252 guess is marked as "read as".
    std::string source = std::string(formatName(file->format)) + ", " +
                         (file->encoding == "Windows-1252" ? "read as Windows-1252" : file->encoding);
    if (result.unreadable) {
        err << options.file << ":" << result.unreadable->line << ": " << result.unreadable->reason << "\n";
        err << "certprep-bank: nothing imported\n";
        return kExitFailed;
    }
    // Shuffling happens for questions the reader marked, or for every question with
    // --shuffle-choices. It is done before the records are encoded and before leaningLetter looks
    // at the right answers.
    for (ImportedQuestion& q : result.questions)
        if (q.shuffle || options.shuffleChoices) shuffleChoices(q.bank);
    std::string title = trimBlanks(options.title.empty() ? options.subject : options.title);
    std::string why;
    auto storedTitle = toBankText(title, &why);
    // A title that cannot be converted stops the import only when there are questions to write.
    if (!storedTitle && !result.questions.empty()) {
        err << "certprep-bank: The title cannot be written: " << why << ". Nothing imported.\n";
        return kExitFailed;
    }

    // One transaction: the subject's files and files.lst as they are now,
    // with this file's questions after whatever another program added.
    std::vector<std::string> mending;
    // listProblem carries a refusal of the subject list out of the transaction. It is also set
    // when the list is there but cannot be read.
    std::string listProblem;
    bool added = false;
    size_t imported = 0, overflow = result.overflow;
    // written starts true when there is nothing to write, which skips the transaction. The summary
    // then reports 0 imported.
    bool written = result.questions.empty();
    // A list that is there and cannot be read is no missing list: taken for
    // one, it would be replaced by a list of this subject alone.
    std::string listBytes;
    // A failed read of the list also skips the transaction, and listProblem then makes the command
    // fail further down.
    if (!written && !readFileIfThere(resolveDataFile(kSubjectListFile), listBytes, &listProblem)) written = true;
    // The directory keeps the code page its text is now written in.
    if (!written && !rememberCodePage(&problem)) {
        err << "certprep-bank: " << problem << "; nothing imported\n";
        return kExitFailed;
    }
    if (!written) {
        SubjectPaths paths = bank.paths();
        // The subject list is marked as used, so it is read and written within the same change as
        // the question and answer files.
        paths.used[kListFile] = true;
        written = changeSubject(
            paths,
            [&](SubjectContents& now, std::string* refusal) {
                // The lambda works on the files as they are when the change is made, which may
                // include questions another program has added since. A missing file counts as
                // empty.
                SubjectPair current(paths, now[kQuestionFile].value_or(""), now[kAnswerFile].value_or(""));
                std::vector<BankQuestion> questions;
                if (!options.replace) {
                    // Problems found at this point end the change, and they are reported through
                    // refuseMending after it.
                    mending = current.problems();
                    if (!mending.empty()) return false;
                    questions = current.questions();
                }
                // Room is recomputed from the current count, and questions that do not fit join
                // the reader's own overflow. For example, with reader overflow 2, 10 questions
                // read and room 7: imported is 7 and overflow is 2 + 10 - 7 = 5.
                size_t room = questions.size() < most ? most - questions.size() : 0;
                imported = std::min(room, result.questions.size());
                overflow = result.overflow + result.questions.size() - imported;
                // When nothing fits, the lambda returns true without touching now.
                if (imported == 0) return true;
                for (size_t k = 0; k < imported; ++k) questions.push_back(result.questions[k].bank);
                std::string q, a;
                // Both files are rebuilt whole from every record, in the same order, so that the
                // nth question record keeps the nth answer record.
                for (const BankQuestion& b : questions) q += b.question.encode(), a += b.answer.encode();
                now[kQuestionFile] = std::move(q);
                now[kAnswerFile] = std::move(a);
                held = questions.size();
                // subjectListWith sets added when it adds the subject. The title length limit is
                // checked only for such a new entry.
                auto list = subjectListWith(now[kListFile], options.subject, *storedTitle, &added, &listProblem);
                // certprep's subject list has room for this much of a new title.
                if (added && storedTitle->size() > kMaxTitle)
                    listProblem = "A title has at most " + std::to_string(kMaxTitle) + " characters.";
                // A refusal ends the change with listProblem as its reason.
                if (!list || !listProblem.empty()) {
                    *refusal = listProblem;
                    return false;
                }
                now[kListFile] = std::move(*list);
                return true;
            },
            &problem);
    }
    // Problems in the subject as it stood when the change was made are reported before anything
    // else.
    if (!mending.empty()) return refuseMending(mending);

    // Skips and warnings are merged and sorted by line. Because skips are added first and the sort
    // is stable, a skip comes before a warning on the same line.
    std::vector<Diagnostic> reported = result.skipped;
    for (const Diagnostic& w : result.warnings) reported.push_back({w.line, "warning: " + reasonText(w)});
    std::stable_sort(reported.begin(), reported.end(),
                     [](const Diagnostic& a, const Diagnostic& b) { return a.line < b.line; });
    for (const Diagnostic& d : reported) err << options.file << ":" << d.line << ": " << reasonText(d) << "\n";
    // Overflow counts both what the reader could not fit and what did not fit inside the
    // transaction.
    if (overflow > 0)
        err << options.file << ": " << plural(overflow, "more question", "more questions")
            << " not imported: the subject is full (" << kMaxQuestions << " questions)\n";
    // A question refused for several reasons is one question skipped.
    std::vector<int> skippedLines;
    // This is computed from the skips alone, and decides whether the code page hint and encoding
    // note are printed.
    bool lacksLetters = !refusedCharacters(result.skipped).empty();
    for (const Diagnostic& d : result.skipped)
        if (skippedLines.empty() || skippedLines.back() != d.line) skippedLines.push_back(d.line);
    std::sort(skippedLines.begin(), skippedLines.end());
    size_t skipped = static_cast<size_t>(std::unique(skippedLines.begin(), skippedLines.end()) - skippedLines.begin()) +
                     overflow;
    if (lacksLetters) err << "certprep-bank: " << codePageHint(result.skipped) << "\n";
    // Bytes that are no UTF-8 are taken for Windows-1252, the commonest
    // guess; a file saved in another 8-bit encoding then shows other letters,
    // and no code page mends that.
    if (lacksLetters && file->encoding == "Windows-1252")
        err << "certprep-bank: " << options.file
            << " is not UTF-8 and was read as Windows-1252; if it was saved in another encoding, --encoding names it "
               "(ISO-8859-2 or CP1250 for Central Europe, CP1251 or KOI8-R for Cyrillic, CP1253 for Greek, CP1254 for "
               "Turkish)\n";
    if (!listProblem.empty()) {
        // A full stop is added when missing, so the fixed "Nothing imported." reads as a second
        // sentence.
        if (listProblem.back() != '.') listProblem += '.';
        err << "certprep-bank: " << listProblem << " Nothing imported.\n";
        return kExitFailed;
    }
    // written false at this point means the transaction itself failed, and problem holds its
    // reason.
    if (!written) {
        err << "certprep-bank: " << problem << "\n";
        return kExitFailed;
    }
    // Importing nothing does not fail the command, but it returns the problems status.
    if (imported == 0) {
        out << "imported 0, skipped " << skipped << " from " << source << ": " << options.subject << " left unchanged\n";
        out << readingNotes(result);
        return kExitProblems;
    }
    // The leaning warning is left out when every question was shuffled on request.
    std::string leaning = options.shuffleChoices ? "" : leaningLetter(result.questions);
    out << "imported " << imported << ", skipped " << skipped << " from " << source << ": " << options.subject
        << " holds " << plural(held, "question", "questions");
    if (added) out << ", added to " << kSubjectListFile;
    out << "\n" << readingNotes(result) << leaning;
    // Warnings alone, with nothing skipped, also give kExitProblems.
    return skipped == 0 && result.warnings.empty() ? kExitOk : kExitProblems;
}

int runExport(const ExportOptions& options, std::ostream& out, std::ostream& err) {
    // Export checks the name with isSafeBaseName, not with the import's isValidSubjectName.
    if (!isSafeBaseName(options.subject)) {
        err << "certprep-bank: \"" << options.subject << "\" is no subject name\n";
        return kExitFailed;
    }
    // A change cut short is settled first: half of it exported would pair
    // one subject's questions with another's choices.
    SubjectPair bank;
    std::string problem;
    if (!bank.open(options.subject, &problem)) {
        err << "certprep-bank: " << problem << "\n";
        return kExitFailed;
    }
    // Only when both files are missing is there no subject. With one of them present, export goes
    // on.
    if (!readWholeFile(bank.questionPath()) && !readWholeFile(bank.answerPath())) {
        err << "certprep-bank: no files of subject " << options.subject << " here\n";
        return kExitFailed;
    }
    int status = kExitOk;
    // Each problem makes the status kExitProblems, but export still goes on.
    for (const std::string& p : bank.problems()) {
        err << p << "\n";
        status = kExitProblems;
    }
    std::string title = titleOf(options.subject);
    std::string text = exportPreamble(options.format, title);
    auto questions = bank.questions();
    for (size_t n = 0; n < questions.size(); ++n) {
        std::string one = exportQuestion(options.format, questions[n]);
        text += one;
        // Every question is read back at once: one that would not come back
        // byte for byte is said now, not found after the next import.
        ImportResult again =
            importQuestions(options.format, exportPreamble(options.format, title) + one + exportEnding(options.format));
        // Each question is exported alone between a preamble and an ending, then imported again.
        // Any of three things explains why it would not round-trip: the first skip reason, a count
        // other than one question, or encoded records that differ.
        std::string why;
        if (!again.skipped.empty()) why = again.skipped.front().reason;
        else if (again.questions.size() != 1) why = "it does not read back as one question";
        else if (again.questions[0].bank.question.encode() != questions[n].question.encode() ||
                 again.questions[0].bank.answer.encode() != questions[n].answer.encode())
            why = firstDifference(questions[n], again.questions[0].bank);
        if (!why.empty()) {
            // Records are numbered from 1, in the question file's order.
            err << bank.questionPath() << " record " << n + 1 << ": will not import back the same: " << why << "\n";
            status = kExitProblems;
        }
    }
    text += exportEnding(options.format);
    // With no output path the text goes to out with no summary line, so the export can be piped.
    if (options.output.empty()) {
        out << text;
        return status;
    }
    if (!replaceFile(options.output, text, &problem)) {
        err << "certprep-bank: " << problem << "\n";
        return kExitFailed;
    }
    out << "exported " << plural(questions.size(), "question", "questions") << " of " << options.subject << " to "
        << options.output << "\n";
    return status;
}

int runCheck(std::ostream& out, std::ostream& err) {
    CheckReport report = checkSubjects();
    // A problem is plain words around names and paths out of files.lst,
    // which are bytes in the stored code page: the whole line is shown
    // through it, control bytes as their glyphs.
    for (const std::string& p : report.problems) err << storedCodePage().decode(p) << "\n";
    // The code page in force is printed before the counts.
    out << codePageInForce() << "\n";
    out << plural(static_cast<size_t>(report.subjects), "subject", "subjects") << ", "
        << plural(static_cast<size_t>(report.questions), "question", "questions") << ", "
        << (report.problems.empty() ? "no problems" : plural(report.problems.size(), "problem", "problems")) << "\n";
    // Any problem found makes the status kExitProblems.
    return report.problems.empty() ? kExitOk : kExitProblems;
}

// The score log, whole; false, said on `err`, when there is none or it
// cannot be read (an unreadable log is never taken for an empty one).
static bool readScoreLog(std::string& path, std::string& log, std::ostream& err) {
    // The path is resolved first so that callers can name it in later messages.
    path = resolveDataFile(kScoreFile);
    std::string problem;
    if (!readFileIfThere(path, log, &problem)) {
        err << "certprep-bank: " << problem << "\n";
        return false;
    }
    // Once the read has succeeded, access tells a log that is not there apart from one that is
    // there but empty.
    if (access(path.c_str(), F_OK) != 0) {
        err << "certprep-bank: no score log (" << kScoreFile << ") here\n";
        return false;
    }
    return true;
}

int runScores(bool csv, const ScoreFilter& filter, std::ostream& out, std::ostream& err) {
    std::string path, log;
    if (!readScoreLog(path, log, err)) return kExitFailed;
    out << (csv ? scoreCsv(log, filter) : scoreTable(log, filter));
    // The report is written first, and then a trailing partial record is counted. For example, a
    // log of two whole records and 5 more bytes gives extra 5 and kExitProblems.
    if (size_t extra = log.size() % ScoreRecord::kLength) {
        err << path << ": " << extra << " bytes past the last whole record left out\n";
        return kExitProblems;
    }
    return kExitOk;
}

int runPrint(const PrintOptions& options, std::ostream& out, std::ostream& err) {
    const std::string& stream = options.stream;
    auto bytes = readWholeFile(stream);
    if (!bytes) {
        std::string why = whyUnreadable(stream);
        err << "certprep-bank: cannot read " << stream << (why.empty() ? "" : ": " + why) << "\n";
        return kExitFailed;
    }
    std::string target = options.pdf;
    if (target.empty()) {
        // The default target is the stream path with its extension replaced by ".pdf". A dot
        // before the last slash belongs to a directory, so "dir.v2/run" becomes "dir.v2/run.pdf"
        // and "a/run.txt" becomes "a/run.pdf".
        auto slash = stream.rfind('/');
        auto dot = stream.rfind('.');
        target = (dot == std::string::npos || (slash != std::string::npos && dot < slash) ? stream : stream.substr(0, dot)) + ".pdf";
    }
    PaperChoice paper = paperFromEnvironment();
    // A paper-size problem from the environment is only reported, and printing goes on with the
    // paper chosen.
    if (!paper.problem.empty()) err << "certprep-bank: " << shownText(paper.problem) << "\n";
    auto slash = stream.rfind('/');
    // The footer is the stream's file name without its directories, in ASCII, followed by three
    // spaces and today's date.
    std::string footer = asciiText(slash == std::string::npos ? stream : stream.substr(slash + 1)) + "   " + todayText();
    std::string problem;
    long pages = 0;
    // --last narrows the bytes to the last written test. Otherwise the whole stream is printed.
    std::string_view printed = options.last ? lastWrittenTest(*bytes) : std::string_view(*bytes);
    if (!renderPrintoutPdf({PrintoutPart{std::string(printed), footer, std::nullopt, true}}, paper.paper, target,
                           &problem, &pages)) {
        err << "certprep-bank: " << problem << "\n";
        // renderPrintoutPdf fills pages, so when it failed with too many pages, --last is
        // suggested unless it was already given.
        if (pages > kMaxPdfPages && !options.last)
            err << "certprep-bank: print --last " << stream << " makes a PDF of its last written test alone\n";
        return kExitFailed;
    }
    out << "wrote " << target << "\n";
    return kExitOk;
}

int runProgress(const ProgressOptions& options, std::ostream& out, std::ostream& err) {
    std::string path, log;
    if (!readScoreLog(path, log, err)) return kExitFailed;
    std::vector<ProgressGroup> groups = gatherProgress(log, options.filter);
    if (groups.empty()) {
        // The message names the filter only when a student or subject was given.
        err << "certprep-bank: no tests in the score log" << (options.filter.student.empty() && options.filter.subject.empty() ? "" : " for that student or subject") << "\n";
        return kExitProblems;
    }
    // The horizon text labels the recall figure: "in 7 days" unless an exam date is set.
    const std::string when = options.horizon.examDate.empty() ? "in 7 days"
                                                              : "on the exam day, " + options.horizon.examDate;
    for (const StandingLine& line : standingsIfAny(options.filter.student, options.filter.subject, options.now,
                                                   options.retention, options.horizon.at, err)) {
        // The score log keeps a name's first 20 characters; the history keeps it whole.
        const std::string logged = studentKey(storedCodePage().encode(line.student).substr(0, 20));
        for (ProgressGroup& g : groups)
            if (studentKey(trimField(g.tests.front().takerName)) == logged &&
                studentKey(trimField(g.tests.front().subjectName)) == studentKey(storedCodePage().encode(line.subject))) {
                g.recalled = line.standing.recalledThen;
                g.recalledWhen = when;
            }
    }
    out << progressReport(groups, options.unicode);
    if (!options.pdf.empty()) {
        std::vector<ProgressPage> pages;
        for (const ProgressGroup& g : groups) {
            // Each page is titled "student - subject" and spans from the first test's date to the
            // last, decoded from the stored code page.
            ProgressPage page{g.student + " - " + g.subject, {}, {},
                              storedCodePage().decode(trimField(g.tests.front().testDate)),
                              storedCodePage().decode(trimField(g.tests.back().testDate))};
            for (const ProgressFigure& f : progressFigures()) page.figures.emplace_back(f.label, f.value(g));
            // The page takes each test's score percent, in log order.
            for (const ScoreRecord& r : g.tests) page.scores.push_back(r.scorePercent);
            pages.push_back(std::move(page));
        }
        std::string problem;
        PaperChoice paper = paperFromEnvironment();
        if (!paper.problem.empty()) err << "certprep-bank: " << shownText(paper.problem) << "\n";
        if (!renderProgressPdf(pages, paper.paper, options.pdf, &problem)) {
            err << "certprep-bank: cannot write " << options.pdf << ": " << problem << "\n";
            return kExitFailed;
        }
        // A paper warning changes the status only when a PDF was drawn, since the paper is read
        // only then.
        if (!paper.problem.empty()) return kExitProblems;
    }
    return kExitOk;
}
