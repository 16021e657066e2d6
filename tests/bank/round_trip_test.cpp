// export then import gives back the subject's files byte for byte, in
// every format; and a record that could not come back so is named.
#include <gtest/gtest.h>

#include <sstream>

#include "bank/commands.h"
#include "bank/formats/formats.h"
#include "files/long_file.h"
#include "support/harness.h"

namespace {

// Questions that test each format's quoting and the stored layout: text
// wrapped by the importer, lines the author broke, characters every
// format treats specially, letters beyond ASCII, two to five choices.
const char* const kTrickySubject =
    "Which of these settings decides how long a cached address stays valid before the resolver asks "
    "the authoritative server again?\n"
    "A. TTL\nB. MTU\nC. RTT\nD. MSS\nE. Window size\nANSWER: A\n\n"
    "Read the line:\n"
    "  grep -c '^#' /etc/fstab\n"
    "What does it print?\n"
    "A. The number of comment lines\nB. Every comment line\nANSWER: A\n\n"
    "Escapes: ~ = # { } : \\ , \"quoted\" <b>bold</b> &amp; 100% // not a comment\n"
    "A. a = b\nB. {x}\nC. \"y\", z\nANSWER: C\n\n"
    "Où est le café? Ça coûte 5 ½ ¢ — ñ ü ß\n"
    "A. Ici\nB. Là-bas\nC. Près\nD. Loin\nANSWER: D\n\n"
    "[html] is no format marker here\n"
    "A. %50% of it\nB. a -> b\nC. // no comment\nD. [moodle] is no format marker either\nANSWER: A\n\n"
    "// Not a comment either\nA. x\nB. y\nANSWER: B\n\n"
    "Exactly sixty-five characters wide, this question line fills it.\n"
    "A. Exactly fifty-seven characters wide, this choice fills it\nB. short\nANSWER: B\n";

// What one in-process command left behind: its exit status and everything it wrote to standard
// output and standard error, kept so that a failed assertion can print the error text beside it.
struct Outcome {
    int status;
    std::string out, err;
};

// Sets replace, which the loops below rely on: each format imports again into the same subject
// AGAIN, and AGAIN's files are then compared whole with the original's.
Outcome importFile(const std::string& file, const std::string& subject, std::optional<BankFormat> format) {
    std::ostringstream out, err;
    ImportOptions o;
    o.file = file;
    o.subject = subject;
    o.format = format;
    o.replace = true;
    int status = runImport(o, out, err);
    return {status, out.str(), err.str()};
}

// The options are filled in the order subject, format, output; tests that pass an empty output
// read the exported text from the captured standard output instead of from a file.
Outcome exportSubject(const std::string& subject, BankFormat format, const std::string& output) {
    std::ostringstream out, err;
    int status = runExport({subject, format, output}, out, err);
    return {status, out.str(), err.str()};
}

}  // namespace

TEST(RoundTrip, ExportThenImportGivesTheSameBytes) {
    TempDir dir;
    dir.write("tricky.txt", kTrickySubject);
    Outcome first = importFile("tricky.txt", "ORIG", BankFormat::Aiken);
    ASSERT_EQ(first.status, kExitOk) << first.err;
    // kTrickySubject holds seven questions and each takes one fixed-length record, so the size
    // shows that the Aiken import neither dropped nor split a question before any export is tried.
    ASSERT_EQ(dir.read("ORIG.que").size(), 7 * QuestionRecord::kLength);

    // Every format exports from ORIG rather than from the previous pass's AGAIN, so a format that
    // changes bytes fails on its own and does not spoil the formats after it.
    for (BankFormat format : {BankFormat::Aiken, BankFormat::Gift, BankFormat::Csv, BankFormat::MoodleXml}) {
        // The file name comes from the format, for example "export." followed by
        // formatName(format), so each pass leaves its own file for the failure message to print.
        std::string file = std::string("export.") + formatName(format);
        Outcome out = exportSubject("ORIG", format, file);
        EXPECT_EQ(out.status, kExitOk) << formatName(format) << "\n" << out.err;
        // The format is named, not detected, so the importer reads the file the way it was
        // written.
        Outcome again = importFile(file, "AGAIN", format);
        EXPECT_EQ(again.status, kExitOk) << formatName(format) << "\n" << again.err;
        // On a mismatch the exported text is printed, showing which quoting or layout did not come
        // back.
        EXPECT_EQ(dir.read("AGAIN.que"), dir.read("ORIG.que")) << formatName(format) << "\n" << dir.read(file);
        EXPECT_EQ(dir.read("AGAIN.ans"), dir.read("ORIG.ans")) << formatName(format) << "\n" << dir.read(file);
    }
}

TEST(RoundTrip, LinesTheEditorBrokeComeBackAsTheyWere) {
    // The subject is written record by record through the harness rather than imported, so its
    // line breaks are exactly as an author left them.
    Harness h;
    // Line 2 could have stood on line 1; only a broken line gives it back.
    h.writeSubject("EDIT", {makeQuestion({"Which of the following", "is a prime number?"})},
                   {makeAnswer({"A) 4", "B) 6", "C) 7", "D) 9"}, 3)});
    // ASSERT stops the whole test at the first format whose export or import fails, since the
    // comparisons after it would only read stale AGAIN files.
    for (BankFormat format : {BankFormat::Aiken, BankFormat::Gift, BankFormat::Csv, BankFormat::MoodleXml}) {
        ASSERT_EQ(exportSubject("EDIT", format, "edit.out").status, kExitOk) << formatName(format);
        ASSERT_EQ(importFile("edit.out", "AGAIN", format).status, kExitOk) << formatName(format);
        EXPECT_EQ(h.dir.read("AGAIN.que"), h.dir.read("EDIT.que")) << formatName(format);
        EXPECT_EQ(h.dir.read("AGAIN.ans"), h.dir.read("EDIT.ans")) << formatName(format);
    }
}

TEST(RoundTrip, NamesEveryRecordThatWouldNotComeBackTheSame) {
    Harness h;
    QuestionRecord spare = makeQuestion({"Spare word set"});
    spare.spareWord = 7;
    AnswerRecord blankChoice = makeAnswer({"A) a", "", "C) c"}, 1);
    // Record 1 is correct and must raise no message; records 2 to 5 each hold one flaw, and the
    // error text below is expected in record order, one line each, counted from 1.
    h.writeSubject("ODD",
                   {makeQuestion({"Fine"}), spare, makeQuestion({"Line one", "", "Line three"}),
                    makeQuestion({"No right choice"}), makeQuestion({"Blank choice B"})},
                   {makeAnswer({"A) a", "B) b"}, 1), makeAnswer({"A) a", "B) b"}, 1),
                    makeAnswer({"A) a", "B) b"}, 2), makeAnswer({"A) a", "B) b"}, 0), blankChoice});
    // Aiken is used here because, judging by the expected messages, it is the format in which each
    // of these four flaws can be reported.
    Outcome out = exportSubject("ODD", BankFormat::Aiken, "");
    // kExitProblems, not kExitOk: the export completes but reports that some records would change.
    EXPECT_EQ(out.status, kExitProblems);
    EXPECT_EQ(out.err,
              "ODD.que record 2: will not import back the same: its spare word (7) would be lost\n"
              "ODD.que record 3: will not import back the same: question line 2 would change\n"
              "ODD.que record 4: will not import back the same: the ANSWER line must name one letter\n"
              "ODD.que record 5: will not import back the same: choice B is empty\n");
    // Everything is written all the same, for the author to mend by hand.
    EXPECT_NE(out.out.find("Blank choice B"), std::string::npos);
    // The 24 characters are "Fine", two choices and the ANSWER line, each line ending in a newline
    // except the last; the choices stored as "A) a" come out in Aiken's "A. a" form.
    EXPECT_EQ(out.out.substr(0, 24), "Fine\nA. a\nB. b\nANSWER: A");
}

// The question text has more lines and its first choice is longer than the fixed records can hold,
// so the whole text lives only in LONG.lng and every format must take it from there.
TEST(RoundTrip, ExportWritesALongQuestionWhole) {
    TempDir dir;
    const LongQuestion whole{{"A scenario of four lines", "the second", "the third", "and the question"},
                             {"a choice that runs on well past the fifty-seven characters of a choice record", "no"}};
    // The entry in LONG.lng is keyed by question number 1 and a hash of this exact record pair,
    // which ties the long text to these records and no others.
    BankQuestion b = recordsOf(whole, 1);
    dir.write("LONG.que", b.question.encode());
    dir.write("LONG.ans", b.answer.encode());
    dir.write("LONG.lng", encodeLongFile({{1, recordPairHash(b.question.encode(), b.answer.encode()), whole}}));
    // Listing the subject in files.lst, in the CRLF form the other tests use, is what lets export
    // find LONG.
    dir.write("files.lst", "LONG,Long\r\n");
    for (BankFormat format : {BankFormat::Aiken, BankFormat::Gift, BankFormat::Csv, BankFormat::MoodleXml}) {
        Outcome o = exportSubject("LONG", format, "");
        for (const std::string& line : whole.text) EXPECT_NE(o.out.find(line), std::string::npos) << formatName(format) << o.out;
        for (const std::string& choice : whole.choices)
            EXPECT_NE(o.out.find(choice), std::string::npos) << formatName(format) << o.out;
        EXPECT_EQ(o.out.find("..."), std::string::npos) << formatName(format) << o.out;
    }
}
