// Whole real banks through the import command: every public file kept
// beside this test, with what comes in, every reason a question stays out
// and the text as it is stored; a Windows-1252 CSV, a Cyrillic GIFT bank in
// code page 866 whose right answers all stand first, and the warning and
// the shuffle that answer it.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <vector>

#include "bank/commands.h"
#include "platform/code_page.h"
#include "support/harness.h"

namespace {

// Folder of the real bank files beside this test. It ends in '/', so a file name can be appended
// directly. The table test also strips this prefix out of standard error.
const std::string kReal = std::string(CERTPREP_SOURCE_DIR) + "/tests/bank/real/";

struct Outcome {
    int status;
    std::string out, err;
};

// Imports a file from kReal with replace set, and can shuffle choices. It captures the exit status
// and both streams so each test can compare them whole.
Outcome import(const std::string& file, const std::string& subject, bool shuffle = false) {
    std::ostringstream out, err;
    ImportOptions o;
    o.file = kReal + file;
    o.subject = subject;
    o.shuffleChoices = shuffle;
    o.replace = true;
    int status = runImport(o, out, err);
    return {status, out.str(), err.str()};
}

// The stored code page for one test; 437 again after it.
class WithCodePage {
public:
    // Sets the stored code page for the rest of the scope. The result of CodePage::named is
    // dereferenced unchecked, so only names it accepts may be passed.
    explicit WithCodePage(const char* name) {
        std::string problem;
        setStoredCodePage(*CodePage::named(name, &problem));
    }
    // Puts 437 back even when an ASSERT leaves the test early. The next test therefore starts from
    // the default code page.
    ~WithCodePage() {
        std::string problem;
        setStoredCodePage(*CodePage::named("437", &problem));
    }
};

// The subject written back as Aiken, the plainest view of what came in.
std::string exported(const std::string& subject) {
    // Exports with nothing but the subject set. Errors are dropped, because callers compare only
    // the Aiken text.
    std::ostringstream out, err;
    ExportOptions o;
    o.subject = subject;
    runExport(o, out, err);
    return out.str();
}

// Turns an answers file into one letter per record, from correctChoice counted from 1, so 2 gives
// 'B'. The loop stops before any tail shorter than AnswerRecord::kLength.
std::string rights(const std::string& answers) {
    std::string out;
    for (size_t at = 0; at + AnswerRecord::kLength <= answers.size(); at += AnswerRecord::kLength)
        out += static_cast<char>('A' + AnswerRecord::decode(answers.substr(at, AnswerRecord::kLength)).correctChoice - 1);
    return out;
}

}  // namespace

// Under the default code page 437, À cannot be stored. Two rows are skipped, the status reports
// problems, and the hint names 850 and 857.
TEST(RealFiles, AWindowsCsvComesInWithItsAccents) {
    TempDir dir;
    Outcome in437 = import("windows1252.csv", "FR");
    EXPECT_EQ(in437.status, kExitProblems);
    EXPECT_EQ(in437.out, "imported 4, skipped 2 from csv, read as Windows-1252: FR holds 4 questions, added to files.lst\n"
                         "columns passed over: \"Notes\"\n");
    EXPECT_NE(in437.err.find("windows1252.csv:3: choice A: \"\u00C0\" (U+00C0) has no code page 437 form\n"),
              std::string::npos)
        << in437.err;
    EXPECT_NE(in437.err.find("code pages that have them all: 850, 857 ("), std::string::npos) << in437.err;

    // The same file imported again under 850 brings in all six rows, with their right answers in
    // file order.
    WithCodePage page("850");
    Outcome in850 = import("windows1252.csv", "FR");
    EXPECT_EQ(in850.status, kExitOk) << in850.err;
    EXPECT_EQ(rights(dir.read("FR.ans")), "BACABC");
    // The offset kLength takes the second stored record. Its first choice line keeps the "A) "
    // prefix and decodes back to the accented text.
    std::string first = dir.read("FR.ans").substr(AnswerRecord::kLength, AnswerRecord::kLength);
    EXPECT_EQ(storedCodePage().decode(trimField(AnswerRecord::decode(first).choiceLine(1))), "A) \u00C0 Paris");
}

// Every right answer in the file stands first. The import succeeds but warns, because 12 of 12
// answers are A.
TEST(RealFiles, ACyrillicBankInCodePage866AndItsRightAnswersShuffled) {
    TempDir dir;
    WithCodePage page("866");
    Outcome plain = import("russian.gift", "RU");
    EXPECT_EQ(plain.status, kExitOk) << plain.err;
    EXPECT_EQ(plain.out,
              "imported 12, skipped 0 from gift, UTF-8: RU holds 12 questions, added to files.lst\n"
              "warning: 12 of 12 right answers are A; if the file's platform shuffled its choices, import with "
              "--shuffle-choices\n");
    EXPECT_EQ(rights(dir.read("RU.ans")), "AAAAAAAAAAAA");
    QuestionRecord q = QuestionRecord::decode(dir.read("RU.que").substr(0, QuestionRecord::kLength));
    EXPECT_EQ(storedCodePage().decode(trimField(q.textLine(1))), "Столица России?");
    // The raw stored bytes are compared too, not just the decoded text. This pins the code page
    // 866 form itself.
    EXPECT_EQ(trimField(q.textLine(1)), "\x91\xE2\xAE\xAB\xA8\xE6\xA0 \x90\xAE\xE1\xE1\xA8\xA8?");

    // With shuffling on, the warning is gone and at most half of the 12 answers stay A.
    Outcome shuffled = import("russian.gift", "RU2", true);
    EXPECT_EQ(shuffled.status, kExitOk) << shuffled.err;
    EXPECT_EQ(shuffled.out.find("warning"), std::string::npos);
    std::string letters = rights(dir.read("RU2.ans"));
    EXPECT_LE(std::count(letters.begin(), letters.end(), 'A'), 6) << letters;
    // The same file gives the same bytes every time.
    import("russian.gift", "RU3", true);
    // Importing the same file twice with shuffling gives identical answer files, so the shuffle is
    // repeatable. The question file matches the unshuffled one, which shows that shuffling changes
    // only the .ans records.
    EXPECT_EQ(dir.read("RU3.ans"), dir.read("RU2.ans"));
    EXPECT_EQ(dir.read("RU3.que"), dir.read("RU.que"));
}

// The format is taken from the content rather than the file name. An Aiken file containing "<html"
// and "&" is still read as Aiken.
TEST(RealFiles, TheCommandSniffsReportsAndRefusesAsAUserSeesIt) {
    TempDir dir;
    // Moodle's own Aiken file, with its "<html" and "&" left as text.
    Outcome aiken = import("questions.aiken.txt", "AIK");
    EXPECT_EQ(aiken.status, kExitOk) << aiken.err;
    EXPECT_EQ(aiken.out, "imported 2, skipped 0 from aiken, UTF-8: AIK holds 2 questions, added to files.lst\n");

    // GIFT named .txt, as Moodle names its exports.
    dir.write("moodle-export.txt", "::Q1:: Sky? {=blue ~green}\n\n::Q2:: Grass? {~blue =green}\n");
    // The same options object is reused for the next three imports. Each one changes only file,
    // subject and, at the end, encoding.
    std::ostringstream out, err;
    ImportOptions o;
    o.file = "moodle-export.txt";
    o.subject = "GIFT";
    EXPECT_EQ(runImport(o, out, err), kExitOk) << err.str();
    EXPECT_EQ(out.str(), "imported 2, skipped 0 from gift, UTF-8: GIFT holds 2 questions, added to files.lst\n");

    // XML that is not well formed: one error, status 2, nothing written.
    dir.write("broken.xml", "<?xml version=\"1.0\"?>\n<quiz>\n<question type=\"truefalse\">\n</quiz>\n");
    std::ostringstream out2, err2;
    o.file = "broken.xml";
    o.subject = "BROKEN";
    // A malformed XML file fails outright with a single located error. It leaves no question file,
    // and files.lst, written by the earlier imports, gains no BROKEN entry.
    EXPECT_EQ(runImport(o, out2, err2), kExitFailed);
    EXPECT_EQ(err2.str(),
              "broken.xml:4: column 8: the XML is not well formed: Opening and ending tag mismatch: question line 3 "
              "and quiz\ncertprep-bank: nothing imported\n");
    EXPECT_FALSE(dir.exists("BROKEN.que"));
    EXPECT_EQ(dir.read("files.lst").find("BROKEN"), std::string::npos);

    // The encoding the user names wins over the guess.
    dir.write("latin2.txt", "Ko\xB3o?\nA. tak\nB. nie\nANSWER: A\n");
    std::ostringstream out3, err3;
    o.file = "latin2.txt";
    o.subject = "PL";
    o.encoding = "ISO-8859-2";
    WithCodePage page("852");
    EXPECT_EQ(runImport(o, out3, err3), kExitOk) << err3.str();
    EXPECT_EQ(out3.str(), "imported 1, skipped 0 from aiken, ISO-8859-2: PL holds 1 question, added to files.lst\n");
    QuestionRecord q = QuestionRecord::decode(dir.read("PL.que"));
    EXPECT_EQ(storedCodePage().decode(trimField(q.textLine(1))), "Koło?");
}

// Every case expects kExitProblems. The count of error lines must equal reasons exactly, while
// someReasons only need to appear among them. Each case runs in a fresh directory under its own
// code page.
TEST(RealFiles, EachPublicFileComesInWithItsQuestionsAndItsReasons) {
    const struct {
        const char* file;
        const char* codePage;
        const char* summary;
        size_t reasons;                      // lines on standard error
        std::vector<std::string> someReasons;
        std::vector<std::string> stored;     // as the subject exports to Aiken
    } cases[] = {
        {"gift_examples.txt", "437",
         "imported 17, skipped 26 from gift, UTF-8: S holds 17 questions, added to files.lst\n", 26,
         {"gift_examples.txt:14: not a multiple-choice question (short answer)",
          "gift_examples.txt:55: not a multiple-choice question (matching)",
          "gift_examples.txt:115: answer 2 gives partial credit", "gift_examples.txt:148: more than five choices (6)"},
         {"Which answer equals 5?\nA. = 2 + 2\nB. = 2 + 3\nC. = 2 + 4\nANSWER: B\n",
          "The American holiday of Thanksgiving is celebrated on the _____ Thursday of November.\n"}},
        {"questions.gift.txt", "437",
         "imported 4, skipped 5 from gift, UTF-8: S holds 4 questions, added to files.lst\n", 5,
         {"questions.gift.txt:2: not a multiple-choice question (essay)",
          "questions.gift.txt:22: answer 1 gives partial credit"},
         {"What's between orange and green in the spectrum?\nA. yellow\nB. red\nC. blue\nANSWER: A\n"}},
        {"questions_in_category.gift.txt", "437",
         "imported 2, skipped 2 from gift, UTF-8: S holds 2 questions, added to files.lst\n", 2, {},
         {"Listen to this greeting: What language is being spoken?\nA. English\nB. French\n",
          "Moodle is an acronym for Modular Object-Oriented Dynamic Learning Environment.\nA. True\nB. False\nANSWER: A\n"}},
        {"aiken_errors.txt", "437", "imported 2, skipped 3 from aiken, UTF-8: S holds 2 questions, added to files.lst\n", 3,
         {"aiken_errors.txt:1: fewer than two choices", "aiken_errors.txt:5: the ANSWER line must name one letter",
          "aiken_errors.txt:14: no ANSWER line"},
         {"A second good question\nA. Incorrect (No space)\nB. Correct (No space)\nANSWER: B\n"}},
        {"categories_reverse_order.xml", "437", "imported 0, skipped 2 from moodlexml, UTF-8: S left unchanged\n", 2,
         {"categories_reverse_order.xml:14: not a multiple-choice question (essay)",
          "categories_reverse_order.xml:51: not a multiple-choice question (short answer)"},
         {}},
        {"sample_questions_with_old_image_tag.xml", "437",
         "imported 1, skipped 1 from moodlexml, UTF-8: S holds 1 question, added to files.lst\n", 2,
         {"sample_questions_with_old_image_tag.xml:16: not a multiple-choice question (cloze)",
          "sample_questions_with_old_image_tag.xml:36: warning: 1 image or file left out"},
         {"This is a multichoice question with an image in the old \"image\" field that was used in Moodle 1.9\n"
          "A. wrong answer\nB. another wrong answer\nC. right answer\nANSWER: C\n"}},
        {"moodle_csv_plugin_sample.csv", "437",
         "imported 8, skipped 2 from csv, UTF-8: S holds 8 questions, added to files.lst\n"
         "columns passed over: \"questionname\"\n", 2,
         {"moodle_csv_plugin_sample.csv:3: more than one right answer",
          "moodle_csv_plugin_sample.csv:9: choice A has 58 characters, more than 57 (60 with its letter)"},
         {"Which option of ls command used to view file inode number\nA. -l\nB. -o\nC. -a\nD. -i\nANSWER: D\n"}},
        {"moodle_csv_plugin_sample.cp1252.csv", "437",
         "imported 8, skipped 2 from csv, read as Windows-1252: S holds 8 questions, added to files.lst\n"
         "columns passed over: \"questionname\"\n", 2,
         {"moodle_csv_plugin_sample.cp1252.csv:3: more than one right answer"},
         {"Which option of ls command used to view file inode number\nA. -l\nB. -o\nC. -a\nD. -i\nANSWER: D\n"}},
        {"spanish_moodle_help.aiken.txt", "437",
         "imported 1, skipped 1 from aiken, read as Windows-1252: S holds 1 question, added to files.lst\n", 1,
         {"spanish_moodle_help.aiken.txt:8: more than five choices (6)"},
         {"¿Cuál es la respuesta correcta a esta pregunta?\nA. ¿Es ésta?\nB. ¿O acaso esta otra?\n"
          "C. ¿Posiblemente esta otra?\nD. ¡Entonces debe ser ésta!\nANSWER: D\n"}},
        {"russian_moodle_help.gift", "866",
         "imported 4, skipped 2 from gift, UTF-8: S holds 4 questions, added to files.lst\n", 2,
         {"russian_moodle_help.gift:7: not a multiple-choice question (short answer)",
          "russian_moodle_help.gift:9: not a multiple-choice question (numerical)"},
         {"Кто похоронен в могиле Гранта?\nA. Грант\nB. Джефферсон\nC. никто\nANSWER: C\n",
          "Грант _____ в могиле Гранта.\nA. похоронен\nB. погребен\nC. живет\nANSWER: B\n",
          "мы станем студентами _____, и останемся студентами на всю жизнь.\n"}},
        {"russian_moodle_help.aiken.txt", "866", "imported 0, skipped 1 from aiken, UTF-8: S left unchanged\n", 1,
         {"russian_moodle_help.aiken.txt:1: choice A has 72 characters, more than 57 (60 with its letter)"}, {}},
    };
    for (const auto& c : cases) {
        TempDir dir;
        WithCodePage page(c.codePage);
        Outcome in = import(c.file, "S");
        std::string err = in.err;
        // Strips every occurrence of the kReal prefix, so reasons begin with the bare file name as
        // written in the table.
        for (size_t at; (at = err.find(kReal)) != std::string::npos;) err.erase(at, kReal.size());
        EXPECT_EQ(in.status, kExitProblems) << c.file;
        EXPECT_EQ(in.out, c.summary) << c.file;
        EXPECT_EQ(static_cast<size_t>(std::count(err.begin(), err.end(), '\n')), c.reasons) << c.file << "\n" << err;
        for (const std::string& reason : c.someReasons)
            EXPECT_NE(err.find(reason + "\n"), std::string::npos) << c.file << ": " << reason << "\n" << err;
        // Export runs only when there is text to look for. The "left unchanged" cases store
        // nothing.
        std::string aiken = c.stored.empty() ? "" : exported("S");
        for (const std::string& text : c.stored) EXPECT_NE(aiken.find(text), std::string::npos) << c.file << "\n" << aiken;
    }
}

// The guessed Windows-1252 reading turns U+00BE into a letter that 852 lacks, so both questions
// are skipped. A separate hint then lists encodings to try.
TEST(RealFiles, AFileInAnotherEightBitEncodingIsToldHowToReadIt) {
    // Moodle's Czech help kept its Aiken example in ISO-8859-2; taken for
    // Windows-1252, its letters become others that code page 852 lacks.
    TempDir dir;
    WithCodePage page("852");
    Outcome guessed = import("czech_moodle_help.aiken.txt", "CS");
    EXPECT_EQ(guessed.status, kExitProblems);
    EXPECT_EQ(guessed.out, "imported 0, skipped 2 from aiken, read as Windows-1252: CS left unchanged\n");
    EXPECT_NE(guessed.err.find("czech_moodle_help.aiken.txt:1: choice C: \"\u00BE\" (U+00BE) has no code page 852 form\n"),
              std::string::npos)
        << guessed.err;
    EXPECT_NE(guessed.err.find("certprep-bank: " + kReal +
                               "czech_moodle_help.aiken.txt is not UTF-8 and was read as Windows-1252; if it was "
                               "saved in another encoding, --encoding names it (ISO-8859-2 or CP1250 for Central "
                               "Europe, CP1251 or KOI8-R for Cyrillic, CP1253 for Greek, CP1254 for Turkish)\n"),
              std::string::npos)
        << guessed.err;
    // The code page in use is not offered again.
    EXPECT_NE(guessed.err.find("code pages that have them all: 850, 857 ("), std::string::npos) << guessed.err;

    // Once ISO-8859-2 is named, one question comes in. The other is still refused for its six
    // choices, so the status stays kExitProblems.
    std::ostringstream out, err;
    ImportOptions o;
    o.file = kReal + "czech_moodle_help.aiken.txt";
    o.subject = "CS";
    o.encoding = "ISO-8859-2";
    EXPECT_EQ(runImport(o, out, err), kExitProblems);
    EXPECT_EQ(out.str(), "imported 1, skipped 1 from aiken, ISO-8859-2: CS holds 1 question, added to files.lst\n");
    EXPECT_EQ(err.str(), kReal + "czech_moodle_help.aiken.txt:8: more than five choices (6)\n");
    // The export ends each question with a blank line. That is why the whole subject ends in two
    // newlines.
    EXPECT_EQ(exported("CS"),
              "Která odpověď na tuto otázku je správná?\nA. Je to tato?\nB. Nebo tahle?\nC. Možná dokonce tato?\n"
              "D. D je správně!\nANSWER: D\n\n");
}

namespace {

// The same as import, but the path is taken as given, relative to the test's own directory, rather
// than under kReal.
Outcome importNamed(const std::string& path, const std::string& subject, bool shuffle = false) {
    std::ostringstream out, err;
    ImportOptions o;
    o.file = path;
    o.subject = subject;
    o.shuffleChoices = shuffle;
    o.replace = true;
    int status = runImport(o, out, err);
    return {status, out.str(), err.str()};
}

}  // namespace

// With ';' separators, the letter C in column 6 marks the answer, and the extra column 7 is
// reported as passed over. The shorter second row has three choices and answer B.
TEST(TeachersFiles, EveryCsvRowComesInOrIsNamed) {
    TempDir dir;
    // A first row with a column after its answer is a question, not a header.
    dir.write("geo.csv", "Capital of France;Rome;Paris;Nice;Lyon;C;Geography\nCapital of Spain;Rome;Madrid;B\n");
    Outcome geo = importNamed("geo.csv", "GEO");
    EXPECT_EQ(geo.out, "imported 2, skipped 0 from csv, UTF-8: GEO holds 2 questions, added to files.lst\n"
                       "columns passed over: 7 (after the answer)\n");
    EXPECT_EQ(rights(dir.read("GEO.ans")), "CB");

    // A first row that only looks like a header is imported, and said to be.
    dir.write("doubt.csv", "Question;Yes;No;A\nIs water wet?;Yes;No;A\n");
    Outcome doubt = importNamed("doubt.csv", "DOUBT");
    EXPECT_EQ(doubt.out, "imported 2, skipped 0 from csv, UTF-8: DOUBT holds 2 questions, added to files.lst\n"
                         "line 1 was imported as a question: it has an answer where a header has a column name\n");

    // A header of words no dialect uses is named, column by column.
    dir.write("unknown.csv", "Frage;Antwort eins;Antwort zwei;Wer weiss\nIst Wasser nass?;Ja;Nein;A\n");
    Outcome unknown = importNamed("unknown.csv", "UNK");
    EXPECT_EQ(unknown.out, "imported 1, skipped 0 from csv, UTF-8: UNK holds 1 question, added to files.lst\n");
    EXPECT_NE(unknown.err.find("unknown.csv:1: warning: read as a header; columns not understood: \"Antwort eins\", "
                               "\"Antwort zwei\", \"Wer weiss\""),
              std::string::npos)
        << unknown.err;
}

// Each file is imported under the code page its letters need. rights lists the right answer of
// every stored question in file order.
TEST(TeachersFiles, TeachersSheetsInTheirOwnLanguages) {
    const struct {
        const char* file;
        const char* codePage;
        const char* summary;
        const char* rights;
        std::vector<std::string> stored;
    } cases[] = {
        {"chemia_no_header.csv", "852",
         "imported 6, skipped 0 from csv, UTF-8: S holds 6 questions, added to files.lst\n"
         "columns passed over: 7 (after the answer)\n",
         "AABCBC", {"pH czystej wody wynosi\nA. 0\nB. 7\nC. 14\nD. 1\nANSWER: B\n"}},
        {"portuguese_header.csv", "850",
         "imported 4, skipped 0 from csv, UTF-8: S holds 4 questions, added to files.lst\n"
         "columns passed over: \"dificuldade\"\n",
         "BCBA", {"Quantos estados tem o Brasil?\nA. 24\nB. 25\nC. 26\nD. 27\nANSWER: C\n"}},
        {"spanish_header.cp1252.csv", "850",
         "imported 3, skipped 0 from csv, read as Windows-1252: S holds 3 questions, added to files.lst\n", "BAC",
         {"¿Qué océano baña Galicia?\nA. Índico\nB. Pacífico\nC. Atlántico\nD. Ártico\nANSWER: C\n"}},
        {"option_ids.csv", "437", "imported 3, skipped 0 from csv, UTF-8: S holds 3 questions, added to files.lst\n",
         "BBC", {"How many continents are there?\nA. 5\nB. 6\nC. 7\nD. 8\nANSWER: C\n"}},
        {"notepad_spanish.gift.txt", "850",
         "imported 4, skipped 0 from gift, read as Windows-1252: S holds 4 questions, added to files.lst\n", "BDBB",
         {"¿Cuál de estas palabras lleva tilde?\nA. Arbol\nB. Anomalía\nC. Examen\nD. Joven\nANSWER: B\n"}},
        {"hard_breaks.aiken.txt", "437", "imported 1, skipped 1 from aiken, UTF-8: S holds 1 question, added to files.lst\n",
         "A", {"Which of the following protocols is used to send e-mail between mail servers?\nA. SMTP\n"}},
    };
    for (const auto& c : cases) {
        TempDir dir;
        WithCodePage page(c.codePage);
        Outcome in = import(c.file, "S");
        EXPECT_EQ(in.out, c.summary) << c.file << "\n" << in.err;
        EXPECT_EQ(rights(dir.read("S.ans")), c.rights) << c.file;
        std::string aiken = exported("S");
        for (const std::string& text : c.stored) EXPECT_NE(aiken.find(text), std::string::npos) << c.file << "\n" << aiken;
    }
}

TEST(TeachersFiles, CodeKeepsItsLinesAndIsNeverReflowed) {
    TempDir dir;
    Outcome in = import("hard_breaks.aiken.txt", "S");
    EXPECT_EQ(in.err, kReal + "hard_breaks.aiken.txt:11: question text longer than three lines (5 lines of 65)\n");
}

TEST(TeachersFiles, GiftTypedInNotepadIsGiftWithoutTitles) {
    TempDir dir;
    // CRLF line ends and no "::title::" still read as GIFT.
    dir.write("q.txt", "Capital of France?{\r\n~Rome\r\n=Paris\r\n}\r\n");
    Outcome in = importNamed("q.txt", "Q");
    EXPECT_EQ(in.out, "imported 1, skipped 0 from gift, UTF-8: Q holds 1 question, added to files.lst\n") << in.err;
}

// Even with shuffling on, a choice that names other letters, "Ninguna de las anteriores" and
// True/False all keep the order from the file.
TEST(TeachersFiles, ChoicesThatNameOthersAndTrueFalseKeepTheirOrder) {
    TempDir dir;
    WithCodePage page("850");
    Outcome gift = import("notepad_spanish.gift.txt", "ES", true);
    std::string aiken = exported("ES");
    EXPECT_NE(aiken.find("¿Qué palabras son agudas?\nA. Canción\nB. Café\nC. Árbol\n"
                         "D. Las respuestas A) y B) son correctas\nANSWER: D\n"),
              std::string::npos)
        << aiken;
    EXPECT_NE(aiken.find("C. Ninguna de las anteriores\nANSWER: B\n"), std::string::npos) << aiken;
    EXPECT_NE(aiken.find("La palabra \"examen\" lleva tilde.\nA. True\nB. False\nANSWER: B\n"), std::string::npos) << aiken;

    // A Moodle true/false question is stored as True then False, with B marking a false statement.
    Outcome xml = import("moodle_truefalse_shuffled.xml", "TF");
    EXPECT_EQ(xml.status, kExitOk) << xml.err;
    EXPECT_EQ(exported("TF"),
              "El Sol es una estrella.\nA. True\nB. False\nANSWER: A\n\n"
              "La Luna es un planeta.\nA. True\nB. False\nANSWER: B\n\n"
              "¿Qué planetas tienen anillos?\nA. Saturno\nB. Júpiter\nC. Mercurio\n"
              "D. Las respuestas A y B son correctas\nANSWER: D\n\n");
}

// Under 437, all three questions lack characters and nothing is written. The hint names the code
// pages holding every refused letter and the CERTPREP_CODEPAGE variable.
TEST(TeachersFiles, TheHintNamesTheCodePagesThatHoldEveryRefusedLetter) {
    TempDir dir;
    Outcome in = import("danish_physics.gift", "DK");
    EXPECT_EQ(in.out, "imported 0, skipped 3 from gift, UTF-8: DK left unchanged\n");
    EXPECT_NE(in.err.find("certprep-bank: subjects are stored in code page 437, which lacks these characters; "
                          "code pages that have them all: 850, 857 (CERTPREP_CODEPAGE chooses one before the "
                          "first import)\n"),
              std::string::npos)
        << in.err;
    WithCodePage page("850");
    EXPECT_EQ(import("danish_physics.gift", "DK").status, kExitOk);
}

// (8 << 20) * 4 / 3 is 11184810 characters, the base64 length of 8 MB. The picture is left out,
// yet all three questions, including the true/false one, are imported.
TEST(TeachersFiles, AnEightMegabytePictureIsLeftOutAndTheOtherQuestionsComeIn) {
    TempDir dir;
    // An 8 MB picture, as base64: past libxml2's limit for one text node.
    std::string picture((8 << 20) * 4 / 3, 'Q');
    dir.write("pictures.xml",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>\n"
              "<question type=\"multichoice\"><questiontext format=\"html\"><text>Plain?</text></questiontext>\n"
              "<answer fraction=\"100\"><text>yes</text></answer><answer fraction=\"0\"><text>no</text></answer>\n"
              "</question>\n"
              "<question type=\"multichoice\"><questiontext format=\"html\"><text><![CDATA[<p>Which bird? "
              "<img src=\"@@PLUGINFILE@@/bird.png\"></p>]]></text>\n<file name=\"bird.png\" encoding=\"base64\">" +
                  picture +
                  "</file></questiontext>\n"
                  "<answer fraction=\"100\"><text>Robin</text></answer><answer fraction=\"0\"><text>Crow</text></answer>\n"
                  "</question>\n"
                  "<question type=\"truefalse\"><questiontext format=\"html\"><text>After?</text></questiontext>\n"
                  "<answer fraction=\"100\"><text>true</text></answer><answer fraction=\"0\"><text>false</text></answer>\n"
                  "</question>\n</quiz>\n");
    Outcome in = importNamed("pictures.xml", "PIC");
    EXPECT_EQ(in.status, kExitProblems) << in.err;
    EXPECT_EQ(in.out, "imported 3, skipped 0 from moodlexml, UTF-8: PIC holds 3 questions, added to files.lst\n");
    EXPECT_EQ(in.err, "pictures.xml:6: warning: 2 images or files left out\n");
}

TEST(TeachersFiles, Utf16WithoutAByteOrderMarkIsToldItsName) {
    TempDir dir;
    const std::string xml = "<?xml version=\"1.0\"?>\n<quiz>\n</quiz>\n";
    std::string le, be;
    // Each byte is followed by a NUL for little-endian and preceded by one for big-endian. This is
    // ASCII text in UTF-16 with no byte-order mark.
    for (char c : xml) {
        le += c;
        le += '\0';
        be += '\0';
        be += c;
    }
    dir.write("le.xml", le);
    dir.write("be.csv", be);
    Outcome little = importNamed("le.xml", "LE");
    // The import fails and names the encoding to pass. The .csv file gets the same message as the
    // .xml file, with only the byte order changed.
    EXPECT_EQ(little.status, kExitFailed);
    EXPECT_EQ(little.err, "certprep-bank: le.xml looks like UTF-16LE text without a byte-order mark; import it with "
                          "--encoding UTF-16LE\n");
    Outcome big = importNamed("be.csv", "BE");
    EXPECT_EQ(big.err, "certprep-bank: be.csv looks like UTF-16BE text without a byte-order mark; import it with "
                       "--encoding UTF-16BE\n");
    EXPECT_FALSE(dir.exists("LE.que"));
}
