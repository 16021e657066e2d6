// Fuzz targets over the readers of outside input.
#include "targets.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>
#include <strings.h>

#include "bank/formats/formats.h"
#include "bank/text_encoding.h"
#include "files/long_file.h"
#include "files/records.h"
#include "paper/sheet_code.h"
#include "pdf/printout_pdf.h"
#include "files/subject_list.h"
#include "platform/console.h"
#include "platform/entry.h"
#include "platform/format.h"
#include "platform/printer.h"

namespace {

std::string_view bytes(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

void check(bool ok) {
    if (!ok) std::abort();
}

void subjectList(const std::uint8_t* data, std::size_t size) {
    try {
        SubjectList list = parseSubjectList(bytes(data, size));
        check(list.subjectCount >= 0 && list.subjectCount <= kMaxSubjects);
    } catch (const SubjectListError&) {
    }
}

void entry(const std::uint8_t* data, std::size_t size) {
    auto text = bytes(data, size);
    auto item = parseEntryText(text);
    if (item) check(item->size() <= text.size());
    parseEntryNumber(text);
    leadingNumber(text);
}

// Any text printed anywhere on the console: control codes act, everything
// else lands in a cell, and the cursor never leaves the screen.
void console(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return;
    FaultRule faults;
    faults.skipFaults = true;
    Console c(faults);
    c.setPrintWindow(1 + data[0] % 25, 25);
    c.moveCursor(1 + data[1] % 25, 1 + data[2] % 80);
    c.printText(bytes(data + 4, size - 4), (data[3] & 1) != 0);
    c.tabTo(static_cast<signed char>(data[3]));
    check(c.cursorRow() >= 1 && c.cursorRow() <= 25 && c.cursorColumn() >= 1 && c.cursorColumn() <= 81);
    MemoryPrinter sink;
    Printer p(sink, faults);
    p.printText(bytes(data, size));
    check(p.column() >= 1 && p.column() <= Printer::kWidth);
}

// Decoding then encoding a whole record gives back its bytes.
void records(const std::uint8_t* data, std::size_t size) {
    auto in = bytes(data, size);
    auto roundTrip = [&](auto decoded, std::size_t length) {
        if (in.size() >= length) check(decoded.encode() == in.substr(0, length));
        else check(decoded.encode().size() == length);
    };
    roundTrip(QuestionRecord::decode(in), QuestionRecord::kLength);
    roundTrip(AnswerRecord::decode(in), AnswerRecord::kLength);
    roundTrip(WrongAnswerRecord::decode(in), WrongAnswerRecord::kLength);
    roundTrip(ScoreRecord::decode(in), ScoreRecord::kLength);
    if (size >= 4) {
        float value;
        std::memcpy(&value, data, sizeof value);
        formatNumber(value);
        formatUsing(bytes(data + 4, size - 4), value);
    }
}

// Any printer stream renders to a PDF, or is refused with a reason. The
// PDF stays in memory and uncompressed: writing and syncing a file, and
// setting zlib up for every page, would be most of the time, and neither is
// our code. The stream comes as the program hands it over: a test just
// printed, whose sheet is known; a kept printer file, whose sheets are
// found from the key page after each; or a stream alone. A gradable sheet
// costs as much as a dozen stream pages, and what it draws hangs on the
// stream only through its test line (the PDF tests read back sheets of every
// length of key), so one length in 32 draws it, with a key of a few
// questions. A quarter of the runs read the stream as a kept file.
void printout(const std::uint8_t* data, std::size_t size) {
    std::string problem;
    long pages = 0;
    PrintoutPart part{std::string(bytes(data, size)), "footer", std::nullopt};
    if (size % 32 == 0)
        part.sheet = SheetPrint{{"FUZZ", 'A', std::string(size / 32 % 10 + 1, 'C'), {}, {}},
                                std::string(bytes(data, std::min<std::size_t>(size, 40)))};
    else if (size % 4 == 3)
        part.sheetsFromKeys = true;
    auto pdf = printoutPdf({part}, size % 2 ? Paper::A4 : Paper::Letter, &problem, &pages, false);
    check(pdf ? pdf->compare(0, 5, "%PDF-") == 0 : !problem.empty());
}

// The one shape of question that Aiken cannot write down: a line of its
// text after the first that reads as the first choice ("A." or "A)"), or
// any that reads as the ANSWER line. Export names these when it meets them.
bool aikenCannotSay(const BankQuestion& bank) {
    auto lines = sourceLinesOf(bank);
    for (size_t k = 0; k < lines.size(); ++k) {
        const std::string& l = lines[k];
        if (k > 0 && l.size() >= 2 && l[0] == 'A' && (l[1] == '.' || l[1] == ')')) return true;
        if (l.size() >= 7 && strncasecmp(l.c_str(), "ANSWER:", 7) == 0) return true;
    }
    return false;
}

// Whatever the text, every question an importer holds fits its records,
// and exporting them and importing the export gives the same records back.
// The questions go out as one file, as export writes a subject: one
// import of it costs far less than one per question, and a question whose
// export runs into the next one's is caught too.
void importer(BankFormat format, const std::uint8_t* data, std::size_t size) {
    ImportResult result = importQuestions(format, bytes(data, size));
    if (result.unreadable) check(result.questions.empty());
    std::string exported = exportPreamble(format, "Fuzz");
    std::vector<const BankQuestion*> sent;
    for (const auto& q : result.questions) {
        check(q.bank.question.encode().size() == QuestionRecord::kLength);
        check(q.bank.answer.encode().size() == AnswerRecord::kLength);
        check(q.bank.answer.correctChoice >= 1 && q.bank.answer.correctChoice <= 5);
        if (format == BankFormat::Aiken && aikenCannotSay(q.bank)) continue;
        exported += exportQuestion(format, q.bank);
        sent.push_back(&q.bank);
    }
    if (sent.empty()) return;
    ImportResult again = importQuestions(format, exported + exportEnding(format));
    check(again.questions.size() == sent.size());
    for (size_t k = 0; k < sent.size(); ++k) {
        check(again.questions[k].bank.question.encode() == sent[k]->question.encode());
        check(again.questions[k].bank.answer.encode() == sent[k]->answer.encode());
    }
}

// Whatever the text, a sheet code that decodes is one the encoder writes
// again as the same code, so the grader never reads two meanings into one
// QR code.
void sheetCode(const std::uint8_t* data, std::size_t size) {
    auto code = DecodeSheetCode(bytes(data, size));
    if (!code) return;
    check(code->key.size() == code->item.size());
    check(code->choiceOrder.empty() || code->choiceOrder.size() == code->key.size());
    auto again = DecodeSheetCode(EncodeSheetCode(*code));
    check(again.has_value());
    check(again->testId == code->testId && again->version == code->version && again->key == code->key);
    check(again->item == code->item && again->choiceOrder == code->choiceOrder);
}

void aiken(const std::uint8_t* data, std::size_t size) { importer(BankFormat::Aiken, data, size); }
void gift(const std::uint8_t* data, std::size_t size) { importer(BankFormat::Gift, data, size); }
void csv(const std::uint8_t* data, std::size_t size) { importer(BankFormat::Csv, data, size); }
void moodleXml(const std::uint8_t* data, std::size_t size) { importer(BankFormat::MoodleXml, data, size); }

// Hands `text` out `size` bytes at a time.
TextPieces piecesOf(std::string_view text, size_t size) {
    return [text, size](std::string& piece) mutable {
        if (text.empty()) return false;
        piece.append(text.substr(0, size));
        text.remove_prefix(std::min(size, text.size()));
        return true;
    };
}

std::string seen(const ImportResult& r) {
    std::string out = r.unreadable ? std::to_string(r.unreadable->line) + r.unreadable->reason : "";
    for (const auto& q : r.questions) out += std::to_string(q.line) + q.bank.question.encode() + q.bank.answer.encode();
    for (const auto& d : r.skipped) out += std::to_string(d.line) + d.reason;
    for (const auto& d : r.warnings) out += std::to_string(d.line) + d.reason;
    return out;
}

// The first byte sets the size of the pieces; however the XML parser is
// handed the rest, it reads the same questions and the same faults.
void moodleXmlPieces(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return;
    std::string_view text = bytes(data + 1, size - 1);
    check(seen(importMoodleXmlPieces(piecesOf(text, 1 + data[0] % 16))) == seen(importMoodleXml(text)));
}

// The first byte chooses an encoding and the size of the pieces; the rest
// decodes in pieces to the same text, or fails at the same byte, as whole.
void decoder(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return;
    static const char* const kNames[] = {"UTF-16LE", "UTF-16BE", "UTF-8", "GB18030", "SHIFT_JIS", "UTF-32LE"};
    std::string name = kNames[data[0] % 6];
    size_t piece = 1 + data[0] / 6 % 8;
    std::string_view text = bytes(data + 1, size - 1);
    std::string whole, inPieces, wholeProblem, piecesProblem;
    bool wholeOk = PieceDecoder::open(name, &wholeProblem)->decode(text, true, whole, &wholeProblem);
    auto d = PieceDecoder::open(name, &piecesProblem);
    bool piecesOk = true;
    for (size_t at = 0; piecesOk && at <= text.size(); at += piece) {
        bool last = at + piece >= text.size();
        piecesOk = d->decode(text.substr(at, piece), last, inPieces, &piecesProblem);
        if (last) break;
    }
    check(wholeOk == piecesOk);
    check(wholeOk ? whole == inPieces : wholeProblem == piecesProblem);
}

// A file of long questions is refused or read; what is read writes back
// as the same bytes, and every entry's records stay within their widths.
void longFile(const std::uint8_t* data, std::size_t size) {
    auto in = bytes(data, size);
    auto entries = decodeLongFile(in, nullptr);
    if (!entries) return;
    check(encodeLongFile(*entries) == in);
    for (const LongEntry& e : *entries) {
        check(longLimitProblems(e.question).empty());
        BankQuestion b = recordsOf(e.question, 1);
        check(b.question.encode().size() == QuestionRecord::kLength && b.answer.encode().size() == AnswerRecord::kLength);
    }
}

}  // namespace

const FuzzTarget kFuzzTargets[] = {
    {"subject_list", subjectList, 2048},
    {"entry", entry, 256},
    {"console", console, 1024},
    {"records", records, 1024},
    // Every form feed is a page of its own, and pages are what cost. 66 line
    // feeds fill a page, 81 characters wrap a line, and a sheet page needs
    // only its title: 224 bytes reach each of these and combine the first
    // two (147). A key page that names a sheet's answers (100 numbered
    // entries) takes more than 512 bytes, so no smaller limit loses it.
    {"printout", printout, 224},
    {"sheet_code", sheetCode, 1024},
    // Two questions, each full in every field (some 500 bytes of text), with
    // room to spare.
    {"aiken", aiken, 1024},
    // The export writes each line and choice on its own, so a question full
    // in every field breaks nothing that one full field does not: 320 bytes
    // hold a question with its three lines of text full (195) and a full
    // choice (57) in their braces, or two short questions run together.
    {"gift", gift, 320},
    // As for Aiken.
    {"csv", csv, 1024},
    {"moodlexml", moodleXml, 2048},
    {"moodlexml_pieces", moodleXmlPieces, 2048},
    {"decoder", decoder, 512},
    // Two entries with a few lines each; a choice's length field reaches
    // its limit well within this, and the check sum guards the rest.
    {"long_file", longFile, 1024},
    {nullptr, nullptr, 0},
};

const FuzzTarget* findFuzzTarget(const char* name) {
    for (const FuzzTarget* t = kFuzzTargets; t->name; ++t)
        if (std::strcmp(t->name, name) == 0) return t;
    return nullptr;
}
