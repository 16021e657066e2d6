// The question editor driven headlessly, from the password to leaving,
// with the subject files checked byte for byte.
#include <gtest/gtest.h>

#include "editor/editor.h"
#include "files/data_files.h"
#include "files/scramble.h"
#include "support/harness.h"

namespace {

// F2 is taken as the scan code after F1; the tests press it to save an open question form.
constexpr int kF2 = key::kF1 + 1;
// Raw bytes as the harness keyboard delivers them: Enter arrives as a carriage return, not a line
// feed.
const std::string kEsc = "\x1b", kEnter = "\r", kTab = "\t";

// Each test builds its own EditorRun, so no files, queued keys or screen carry over from another
// test.
struct EditorRun {
    Harness h;
    // Declared after h, so h is built first and h.io exists when the Editor takes it; members are
    // built in declaration order, not initializer order.
    Editor ed{h.io};

    EditorRun() {
        // A fixed directory makes the hand-over path a known string, "/opt/certprep/bin/certprep",
        // that tests compare; with returnToCertprep set, leaving the subject choice hands over to
        // certprep instead of just ending.
        ed.findProgram = [](const std::string& name) { return "/opt/certprep/bin/" + name; };
        ed.returnToCertprep = true;
    }
    // Runs the editor to its end: the program it handed over to, or "" when
    // it ended by itself.
    std::string run() {
        // RunEditor reports a hand-over by throwing ProgramStarted with the path, caught here as
        // the return value. Other exceptions pass through: ScriptExhausted, thrown when the queued
        // keys run out, lets a test stop the editor mid-screen and then inspect the screen.
        try {
            RunEditor(ed);
        } catch (const ProgramStarted& started) {
            return started.path;
        }
        return "";
    }
    void type(const std::string& keys) { h.keys.type(keys); }
    // Extended keys (arrows, Home, End, Insert, Delete, F-keys) are queued by scan code; type
    // queues ordinary bytes.
    void press(int scan) { h.keys.typeExtended(scan); }
    void setPassword(const std::string& plain) {
        // The password is padded with blanks and cut to eight characters before scrambling, so
        // "ABC" is stored as "ABC" plus five blanks and "SECRET12" as it is.
        std::string slot = ScramblePassword((plain + "        ").substr(0, 8));
        // An ASSERT in a void helper returns only from the helper, so a failed write here still
        // lets the test go on.
        ASSERT_TRUE(writePasswordSlot(kEditorFile, slot, nullptr));
    }
    // Written raw, so a test controls line ends, blank lines and the end mark byte itself.
    void listSubjects(const std::string& content) { h.dir.write(kSubjectListFile, content); }
    // Types a whole question into the open form: three lines, the text
    // after each prefilled choice letter, the right letter, then F2.
    void typeQuestion(std::vector<std::string> lines, std::vector<std::string> choices, const std::string& right) {
        // Missing lines and choices become empty strings: a two-line question gets a third line
        // that is only a Tab, and an empty choice is only End and Tab.
        lines.resize(3);
        choices.resize(5);
        for (auto& line : lines) type(line + kTab);
        for (auto& choice : choices) {
            // Each choice field starts with its letter, "A) " and so on; End moves past it so the
            // text follows the letter. A choice left at its letter is stored empty.
            press(key::kEnd);
            type(choice + kTab);
        }
        // After the fifth choice's Tab the cursor is in the right-answer field; the letter goes
        // there, then F2 saves.
        type(right);
        press(kF2);
    }
};

// Correct choices count from 1: question 1's 2 is "B) Names to addresses", question 2's 3 is "C)
// 443".
const std::vector<QuestionRecord> kQuestions = {
    makeQuestion({"What does DNS resolve?", "", ""}),
    makeQuestion({"Which port does HTTPS use?", "(default)", ""}),
    makeQuestion({"What is a subnet mask for?", "", ""}),
};
const std::vector<AnswerRecord> kAnswers = {
    makeAnswer({"A) MAC addresses", "B) Names to addresses", "C) Routes", "D) Ports", "E) Users"}, 2),
    makeAnswer({"A) 80", "B) 21", "C) 443", "D) 25", "E) 53"}, 3),
    makeAnswer({"A) Splitting networks", "B) Encryption", "C) Naming", "D) Timing", "E) Nothing"}, 1),
};

// NET is the only subject, so Enter at the subject choice opens it.
void writeNet(EditorRun& e) {
    e.listSubjects("NET,Networking basics\r\n");
    e.h.writeSubject("NET", kQuestions, kAnswers);
}

// A missing file and a stored eight blanks both skip the prompt, so only Escape is read. Stored
// capitals match typed lower case, a blank inside included; exhausted() shows the prompt read
// exactly the typed keys and no more.
TEST(EditorPassword, AskedOnlyWhenSetAndCheckedAsCertprepStoresIt) {
    const struct {
        const char* stored;  // nullptr: no ADD.EXE at all
        const char* typed;
        bool asks;
    } cases[] = {
        {nullptr, "", false},
        {"", "", false},  // eight blanks: a password change with Enter at once
        {"ABC", "abc\r", true},
        {"A B", "a b\r", true},
        {"SECRET12", "secret12\r", true},
    };
    for (const auto& c : cases) {
        EditorRun e;
        if (c.stored) e.setPassword(c.stored);
        e.type(c.typed);
        e.type(kEsc);  // at the subject choice: leave
        EXPECT_EQ(e.run(), "/opt/certprep/bin/certprep") << (c.stored ? c.stored : "no file") << "\n" << e.h.screen.dump();
        EXPECT_TRUE(e.h.keys.exhausted()) << (c.stored ? c.stored : "no file");
    }
}

// Three wrong tries give Leave; a right third try still passes. CheckPassword is run alone here
// and returns the next step without going on to it.
TEST(EditorPassword, ThreeTriesThenBackToCertprep) {
    const struct {
        std::vector<std::string> tries;
        EditStep next;
    } cases[] = {
        {{"abc\r"}, EditStep::ChooseSubject},
        {{"abd\r", "x\r", "abc\r"}, EditStep::ChooseSubject},
        {{"abcd\b\r"}, EditStep::ChooseSubject},  // Backspace takes a key back
        {{"abd\r", "x\r", "ab\r"}, EditStep::Leave},
        {{"ab\x1b"}, EditStep::Leave},  // Escape leaves at once
    };
    for (const auto& c : cases) {
        EditorRun e;
        e.setPassword("ABC");
        for (const auto& t : c.tries) e.type(t);
        EXPECT_EQ(CheckPassword(e.ed), c.next) << c.tries.back();
        EXPECT_TRUE(e.h.keys.exhausted()) << c.tries.back();
    }
}

// After "no" is refused the field starts empty again, so only the three stars for "abc" show; the
// keys run out before Enter.
TEST(EditorPassword, ShowsStarsAndSaysWhenItGivesUp) {
    EditorRun e;
    e.setPassword("ABC");
    e.type("no\r");
    e.type("abc");
    EXPECT_THROW(CheckPassword(e.ed), ScriptExhausted);
    EXPECT_EQ(e.h.screen.text(12, 24, 28), "Enter password:  ***        ") << e.h.screen.dump();

    EditorRun f;
    f.setPassword("ABC");
    f.type("1\r2\r3\r");
    EXPECT_EQ(CheckPassword(f.ed), EditStep::Leave);
    EXPECT_EQ(f.h.screen.text(23, 3, 45), "Wrong password three times. Back to certprep.");
}

// Insert starts a new question after the last; the "b" answer is stored as choice 2. Two Escapes
// leave the question list, then the subject choice, which hands over to certprep.
TEST(EditorQuestions, AddAppendsOneRecordToEachFile) {
    EditorRun e;
    writeNet(e);
    e.type(kEnter);        // open NET
    e.press(key::kInsert);  // a new question
    e.typeQuestion({"Which layer routes packets?", "(OSI model)"}, {"Physical", "Network", "Session", "", ""}, "b");
    e.type(kEsc + kEsc);
    EXPECT_EQ(e.run(), "/opt/certprep/bin/certprep");

    auto questions = kQuestions;
    auto answers = kAnswers;
    questions.push_back(makeQuestion({"Which layer routes packets?", "(OSI model)", ""}));
    // Choices left at their letters are no choices: stored empty.
    answers.push_back(makeAnswer({"A) Physical", "B) Network", "C) Session", "", ""}, 2));
    EXPECT_EQ(e.h.dir.read("NET.que"), questionFileBytes(questions));
    EXPECT_EQ(e.h.dir.read("NET.ans"), answerFileBytes(answers));
}

TEST(EditorQuestions, AChoicesLetterCannotBeTypedOver) {
    EditorRun e;
    writeNet(e);
    e.type(kEnter);
    e.press(key::kInsert);
    // From the start of the third question line down to choice A: the
    // cursor lands after "A) ", and Home and Left stay there.
    e.type("Q?" + kTab + kTab);
    e.press(key::kHome);
    e.press(key::kDown);
    e.type("x");
    e.press(key::kHome);
    e.press(key::kLeft);
    e.type("y");
    e.press(key::kDown);
    // Left and both Backspaces are refused with beeps, hence at least three; Home may add one.
    e.type("\b\bz");  // Backspace stops at the letter
    EXPECT_THROW(e.run(), ScriptExhausted);
    // "yx": Home and Left both stopped right after "A) ", so y went in before x. Column 19 is 15
    // plus the four characters of "B) z".
    EXPECT_EQ(e.h.screen.text(9, 15, 10), "A) yx     ") << e.h.screen.dump();
    EXPECT_EQ(e.h.screen.text(10, 15, 10), "B) z      ");
    EXPECT_EQ(e.h.screen.cursorColumn(), 19);
    EXPECT_GE(e.h.keys.beeps, 3);
}

TEST(EditorQuestions, TextTypedPastALineGoesOnAtTheNextWithItsWord) {
    EditorRun e;
    writeNet(e);
    e.type(kEnter);
    e.press(key::kInsert);
    // 11 words of six letters, 76 characters with their blanks: the tenth
    // word starts in column 64 of the line and does not fit.
    std::string words;
    // Words "aaaaaa" to "kkkkkk", a blank before each but the first.
    for (int k = 0; k < 11; ++k) words += std::string(k ? " " : "") + std::string(6, static_cast<char>('a' + k));
    e.type(words);
    EXPECT_THROW(e.run(), ScriptExhausted);
    EXPECT_EQ(e.h.screen.text(4, 9, 65), fixedWidth(words.substr(0, 63), 65)) << e.h.screen.dump();
    EXPECT_EQ(e.h.screen.text(5, 9, 14), "jjjjjj kkkkkk ");
    EXPECT_EQ(e.h.screen.cursorRow(), 5);
    EXPECT_EQ(e.h.screen.cursorColumn(), 9 + 13);
    EXPECT_EQ(e.h.keys.beeps, 0);

    // The third line has no next: there a full line beeps.
    EditorRun full;
    writeNet(full);
    full.type(kEnter);
    full.press(key::kInsert);
    // Two Tabs reach the third line: 65 w's fill it, and the 66th has no line to go on to and no
    // word boundary, so it beeps once.
    full.type(kTab + kTab + std::string(66, 'w'));
    EXPECT_THROW(full.run(), ScriptExhausted);
    EXPECT_EQ(full.h.screen.text(6, 9, 65), std::string(65, 'w'));
    EXPECT_EQ(full.h.keys.beeps, 1);
}

// No LNX.que or LNX.ans exist yet; "a" starts a new question as Insert does, and each file ends up
// holding just the one record.
TEST(EditorQuestions, AddToANewSubjectCreatesItsFiles) {
    EditorRun e;
    e.listSubjects("LNX,Linux command line\r\n");
    e.type(kEnter + "a");
    e.typeQuestion({"Which command lists files?"}, {"ls", "cd"}, "A");
    e.type(kEsc + kEsc);
    e.run();
    EXPECT_EQ(e.h.dir.read("LNX.que"), makeQuestion({"Which command lists files?"}).encode());
    EXPECT_EQ(e.h.dir.read("LNX.ans"), makeAnswer({"A) ls", "B) cd", "", "", ""}, 1).encode());
}

// F2 without a right letter saves nothing: the message shows on row 23 and the cursor goes to the
// right-answer field at row 15, column 35.
TEST(EditorQuestions, RefusesAQuestionWithoutARightAnswer) {
    EditorRun e;
    writeNet(e);
    e.type(kEnter);
    e.press(key::kInsert);
    e.type("Half-written question");
    e.press(kF2);
    EXPECT_THROW(e.run(), ScriptExhausted);  // still in the form, waiting
    EXPECT_EQ(e.h.screen.text(23, 3, 61), "A question needs its right answer: type a letter from A to E.")
        << e.h.screen.dump();
    EXPECT_EQ(e.h.screen.cursorRow(), 15);
    EXPECT_EQ(e.h.screen.cursorColumn(), 35);
    EXPECT_EQ(e.h.dir.read("NET.que"), questionFileBytes(kQuestions));
    EXPECT_EQ(e.h.dir.read("NET.ans"), answerFileBytes(kAnswers));
}

TEST(EditorQuestions, EditRewritesOnlyTheRecordOfBothFiles) {
    EditorRun e;
    auto questions = kQuestions;
    questions[1].spareWord = 0x1234;  // never interpreted, so it must survive an edit
    e.listSubjects("NET,Networking basics\r\n");
    e.h.writeSubject("NET", questions, kAnswers);
    e.type(kEnter);
    e.press(key::kDown);
    e.type(kEnter);             // edit question 2
    e.press(key::kEnd);
    e.type(" by default");        // line 1 grows
    e.press(key::kDown);
    e.press(key::kHome);
    e.press(key::kDelete);        // "(default)" loses its "("
    for (int k = 0; k < 7; ++k) e.press(key::kDown);  // to the right answer
    e.type("a" + kEnter);         // Enter on the last field saves
    e.type(kEsc + kEsc);
    e.run();

    // Fields are compared in full width, padded to 65; correctChoice 1 is A.
    questions[1].textLine1 = fixedWidth("Which port does HTTPS use? by default", 65);
    questions[1].textLine2 = fixedWidth("default)", 65);
    auto answers = kAnswers;
    answers[1].correctChoice = 1;
    EXPECT_EQ(e.h.dir.read("NET.que"), questionFileBytes(questions));
    EXPECT_EQ(e.h.dir.read("NET.ans"), answerFileBytes(answers));
}

// The first Delete is answered n and keeps question 2; the second is answered y and removes it. No
// .tmp file is left beside either data file.
TEST(EditorQuestions, DeleteRewritesBothFilesWithoutTheRecord) {
    EditorRun e;
    writeNet(e);
    e.type(kEnter);
    e.press(key::kDown);
    e.press(key::kDelete);
    e.type("n");                  // asked first; no keeps everything
    e.press(key::kDelete);
    e.type("y");
    e.type(kEsc + kEsc);
    e.run();
    EXPECT_EQ(e.h.dir.read("NET.que"), questionFileBytes({kQuestions[0], kQuestions[2]}));
    EXPECT_EQ(e.h.dir.read("NET.ans"), answerFileBytes({kAnswers[0], kAnswers[2]}));
    EXPECT_FALSE(e.h.dir.exists("NET.que.tmp"));
    EXPECT_FALSE(e.h.dir.exists("NET.ans.tmp"));
}

// The \x82 byte is stored as the single byte it was typed as; the choice field after "A) Caf\x82"
// is padded with blanks.
TEST(EditorQuestions, TypedCodePage437LettersAreStoredAsTheyCame) {
    EditorRun e;
    e.listSubjects("FR,Fran\x87" "ais\r\n");
    e.type(kEnter + "a");
    // The terminal hands over typed letters as code page 437 bytes.
    e.typeQuestion({"Caf\x82 ou th\x82?"}, {"Caf\x82", "Th\x82"}, "a");
    e.type(kEsc + kEsc);
    e.run();
    EXPECT_EQ(e.h.dir.read("FR.que"), makeQuestion({"Caf\x82 ou th\x82?"}).encode());
    EXPECT_EQ(e.h.dir.read("FR.ans").substr(0, 9), "A) Caf\x82  ");
}

// "n" at the subject choice starts a new subject: name, Tab, title, Enter. The cases show titles
// trimmed, a title with a comma quoted, a missing or bare LF line end left as found with CRLF
// added only after the new line, and dropped name characters.
TEST(EditorSubjects, NewSubjectIsAppendedToFilesLst) {
    const struct {
        const char* before;  // nullptr: no files.lst yet
        const char* name;
        const char* title;
        const char* after;
    } cases[] = {
        {nullptr, "NET", "Networking basics", "NET,Networking basics\r\n"},
        {"A,Alpha\r\n", "ELEC_1", "  Ohm, Watt and Volt ", "A,Alpha\r\nELEC_1,\"Ohm, Watt and Volt\"\r\n"},
        {"A,Alpha", "b-2", "Beta", "A,Alpha\r\nb-2,Beta\r\n"},  // a last line without its line end
        {"A,Alpha\n", "B", "Beta", "A,Alpha\nB,Beta\r\n"},
        {"", "a.b/c", "T", "abc,T\r\n"},  // the name field takes no dot or slash
        {"A,Alpha\r\n\x1a" "old", "B", "Beta", "A,Alpha\r\nB,Beta\r\n\x1a" "old"},  // before the end mark
    };
    for (const auto& c : cases) {
        EditorRun e;
        if (c.before) e.listSubjects(c.before);
        e.type("n");
        e.type(std::string(c.name) + kTab + c.title + kEnter);
        e.type(kEsc + kEsc);  // the new subject's questions, then the subjects
        EXPECT_EQ(e.run(), "/opt/certprep/bin/certprep") << c.name;
        EXPECT_EQ(e.h.dir.read("files.lst"), c.after) << c.name;
        EXPECT_FALSE(e.h.dir.exists("files.lst.tmp")) << c.name;
    }
}

// Each refusal shows its message on row 23 and leaves files.lst byte for byte as it was; the
// editor then waits for more keys, hence ScriptExhausted. The first case is refused though typed
// in another case.
TEST(EditorSubjects, RefusedEntriesLeaveFilesLstAlone) {
    const struct {
        const char* before;
        std::string keys;
        const char* says;
    } cases[] = {
        {"NET,Networking\r\n", "net\tAgain\r", "net is in the subject list already."},
        {"NET,Networking\r\n", "X\t \r", "The subject needs a title."},
        {"NET,Networking\r\n", "X\tSay \"hi\"\r", "A title cannot hold a double quote."},
        {"NET,Networking\r\n", "\r\r", "A file name has 1 to 8 letters, digits, _ or -."},
    };
    for (const auto& c : cases) {
        EditorRun e;
        e.listSubjects(c.before);
        e.type("n" + c.keys);
        EXPECT_THROW(e.run(), ScriptExhausted) << c.says;
        EXPECT_EQ(e.h.screen.text(23, 3, static_cast<int>(std::string(c.says).size())), c.says)
            << e.h.screen.dump();
        EXPECT_EQ(e.h.dir.read("files.lst"), c.before) << c.says;
    }
}

// A blank line makes the list count as broken; 45 entries make it full. Insert at the subject
// choice is refused in both cases, and the "Subjects" header shows the editor is still there.
TEST(EditorSubjects, ABrokenOrFullListTakesNoNewSubject) {
    std::string full;
    for (int k = 1; k <= 45; ++k) full += "S" + std::to_string(k) + ",Subject\r\n";
    const struct {
        std::string before;
        const char* says;
    } cases[] = {
        {"NET,Networking\r\n\r\n", "files.lst cannot take a new subject until it is mended"},
        {full, "The subject list is full: it holds 45 subjects."},
    };
    for (const auto& c : cases) {
        EditorRun e;
        e.listSubjects(c.before);
        e.press(key::kInsert);
        EXPECT_THROW(e.run(), ScriptExhausted);
        EXPECT_EQ(e.h.screen.text(23, 3, static_cast<int>(std::string(c.says).size())), c.says)
            << e.h.screen.dump();
        EXPECT_EQ(e.h.screen.text(1, 72, 8), "Subjects");  // still choosing
    }
}

// All keys are queued first; each RunEditStep call runs one level and returns the next, so the
// walk can be checked step by step.
TEST(EditorLevels, EscapeGoesBackOneLevelAtATime) {
    EditorRun e;
    writeNet(e);
    e.type(kEnter + kEnter);  // subjects, questions, the form of question 1
    e.type("changed");
    e.type(kEsc + "n");       // unsaved typing: asked first, and no stays
    e.type(kEsc + "y");       // back to the question list
    e.type(kEsc);             // back to the subjects
    // Enter opens NET; the second Enter opens question 1's form.
    EXPECT_EQ(RunEditStep(e.ed, EditStep::ChooseSubject), EditStep::ListQuestions);
    EXPECT_EQ(RunEditStep(e.ed, EditStep::ListQuestions), EditStep::EditQuestion);
    // The first Escape with unsaved typing asks and "n" stays in the form; the second is answered
    // "y" and returns to the list with the file untouched.
    EXPECT_EQ(RunEditStep(e.ed, EditStep::EditQuestion), EditStep::ListQuestions);
    EXPECT_EQ(e.ed.message, "Question 1 left as it was.");
    EXPECT_EQ(RunEditStep(e.ed, EditStep::ListQuestions), EditStep::ChooseSubject);
    e.type(kEsc);
    EXPECT_EQ(RunEditStep(e.ed, EditStep::ChooseSubject), EditStep::Leave);
    EXPECT_TRUE(e.h.keys.exhausted());
    EXPECT_EQ(e.h.dir.read("NET.que"), questionFileBytes(kQuestions));
}

TEST(EditorLevels, StartedFromTheShellTheEditorEndsThere) {
    EditorRun e;
    // Started from the shell, Escape at the subject choice ends with no hand-over and no farewell
    // text.
    e.ed.returnToCertprep = false;
    e.type(kEsc);
    EXPECT_EQ(e.run(), "");
    EXPECT_EQ(e.ed.farewell, "");
}

TEST(EditorLevels, WithoutCertprepTheEditorEndsWithAMessage) {
    EditorRun e;
    // An empty path from findProgram means certprep was not found: the editor ends by itself,
    // though returnToCertprep is set, and leaves a farewell naming the cause.
    e.ed.findProgram = [](const std::string&) { return std::string(); };
    e.type(kEsc);
    EXPECT_EQ(e.run(), "");
    EXPECT_NE(e.ed.farewell.find("certprep was not found"), std::string::npos);
}

}  // namespace
