#include "bank/file_import.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <vector>

#include "bank/text_encoding.h"
#include "files/data_files.h"
#include "platform/text.h"

namespace {

// Reads up to `size` more bytes; false at the end of the file.
bool readMore(std::ifstream& in, std::string& buffer, size_t size) {
    size_t had = buffer.size();
    buffer.resize(had + size);
    in.read(buffer.data() + had, static_cast<std::streamsize>(size));
    buffer.resize(had + static_cast<size_t>(in.gcount()));
    return buffer.size() > had;
}

// Whether the whole file is UTF-8, read a piece at a time; a sequence cut
// by the end of a piece is carried into the next.
bool fileIsUtf8(const std::string& path, size_t piece) {
    std::ifstream in(path, std::ios::binary);
    std::string buffer;
    while (readMore(in, buffer, piece)) {
        size_t keep = 0;
        // Up to three bytes at the end may start a sequence the next piece ends.
        for (size_t k = 1; k <= 3 && k <= buffer.size(); ++k) {
            unsigned char c = static_cast<unsigned char>(buffer[buffer.size() - k]);
            if ((c & 0xC0) == 0x80) continue;
            size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
            if (length > k) keep = k;
            break;
        }
        if (!isValidUtf8(std::string_view(buffer).substr(0, buffer.size() - keep))) return false;
        buffer.erase(0, buffer.size() - keep);
    }
    return buffer.empty();
}

// The end of the last line in `text` after which a question file's reader
// starts afresh: an ANSWER line in Aiken, a blank line in GIFT. 0 when
// there is none.
size_t lastCut(BankFormat format, std::string_view text) {
    size_t cut = 0;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) break;
        std::string_view line = text.substr(start, end - start);
        size_t first = line.find_first_not_of(" \t\r");
        bool blank = first == std::string_view::npos;
        bool answer = !blank && line.size() - first >= 7 && upperCased(line.substr(first, 7)) == "ANSWER:";
        if (format == BankFormat::Gift ? blank : answer) cut = end + 1;
        start = end + 1;
    }
    return cut;
}

void append(ImportResult& into, ImportResult piece, int lineOffset) {
    for (ImportedQuestion& q : piece.questions) {
        q.line += lineOffset;
        into.questions.push_back(std::move(q));
    }
    for (Diagnostic& d : piece.skipped)
        into.skipped.push_back({d.line + lineOffset, std::move(d.reason), d.nextLine ? d.nextLine + lineOffset : 0});
    for (Diagnostic& d : piece.warnings)
        into.warnings.push_back({d.line + lineOffset, std::move(d.reason), d.nextLine ? d.nextLine + lineOffset : 0});
    into.overflow += piece.overflow;
    for (const std::string& p : piece.passedOver) addOnce(into.passedOver, p);
    for (const std::string& n : piece.notes) addOnce(into.notes, n);
}

// Whether the first line of a CSV text has ended, outside quotes: its
// separator and first row are known then.
bool firstLineEnded(std::string_view text) {
    bool quoted = false;
    for (char c : text) {
        if (c == '"') quoted = !quoted;
        else if (c == '\n' && !quoted) return true;
    }
    return false;
}

// How the file's bytes become text: as they are (UTF-8), byte by byte
// (Windows-1252), or through iconv.
struct Reading {
    enum class Kind { Utf8, Windows1252, Iconv } kind = Kind::Utf8;
    std::string encoding;   // as the summary names it, and as iconv knows it
    size_t skip = 0;        // a byte-order mark before the text
};

// The file's text as UTF-8, a piece at a time.
class FileText {
public:
    FileText(const std::string& path, const Reading& reading, size_t piece)
        : in_(path, std::ios::binary), reading_(reading), piece_(piece) {
        in_.seekg(static_cast<std::streamoff>(reading.skip));
    }

    bool open(std::string* problem) {
        if (reading_.kind == Reading::Kind::Iconv) decoder_ = PieceDecoder::open(reading_.encoding, problem, reading_.skip);
        return reading_.kind != Reading::Kind::Iconv || decoder_;
    }

    // Appends the next piece's text; false once the file is done, or at a
    // fault, which fault() then names.
    bool next(std::string& text) {
        size_t before = text.size();
        while (!done_ && text.size() == before) {
            std::string bytes;
            done_ = !readMore(in_, bytes, piece_);
            if (reading_.kind == Reading::Kind::Utf8) text += bytes;
            else if (reading_.kind == Reading::Kind::Windows1252) text += decodeWindows1252(bytes);
            else if (!decoder_->decode(bytes, done_, text, &fault_)) {
                text.resize(before);
                done_ = failed_ = true;
            }
            // iconv hands out whole characters, so a mark is whole in the first.
            if (!started_ && text.size() > before) {
                started_ = true;
                if (text.compare(before, 3, "\xEF\xBB\xBF") == 0) text.erase(before, 3);
            }
        }
        return text.size() > before;
    }

    std::optional<std::string> fault() const { return failed_ ? std::optional(fault_) : std::nullopt; }

private:
    std::ifstream in_;
    Reading reading_;
    size_t piece_;
    std::unique_ptr<PieceDecoder> decoder_;
    bool done_ = false, started_ = false, failed_ = false;
    std::string fault_;
};

ImportResult importPieces(FileText& text, BankFormat format, const ImportSettings& settings) {
    ImportResult result;
    result.room = settings.room;
    std::string buffer;
    int lineOffset = 0;
    std::optional<CsvContext> context;
    for (bool more = true; more;) {
        more = text.next(buffer);
        if (format == BankFormat::Csv && !context) {
            if (more && !firstLineEnded(buffer)) continue;
            context = csvContext(buffer);
        }
        size_t cut = !more ? buffer.size()
                     : format == BankFormat::Csv ? csvCompleteRows(buffer, context->separator)
                                                 : lastCut(format, buffer);
        if (cut == 0) continue;   // one question larger than a piece: read on
        std::string_view done = std::string_view(buffer).substr(0, cut);
        ImportSettings rest = settings;
        rest.room = settings.room > result.questions.size() ? settings.room - result.questions.size() : 0;
        // The first piece reads its own start, as the whole file would.
        if (format == BankFormat::Csv && lineOffset > 0) rest.csv = context;
        append(result, importQuestions(format, done, rest), lineOffset);
        lineOffset += static_cast<int>(std::count(done.begin(), done.end(), '\n'));
        buffer.erase(0, cut);
    }
    return result;
}

// The encoding an XML declaration at the head names, when it is one that
// the bytes themselves do not tell; empty otherwise. A byte-order mark
// tells, and wins. A declaration that can be read here is in ASCII's
// letters, so one naming UTF-16 or UTF-32 cannot be true, and UTF-8 is
// found out anyway.
std::string declaredEncoding(std::string_view head) {
    if (head.substr(0, 5) != "<?xml") return "";
    std::string_view declaration = head.substr(0, head.find("?>"));
    size_t at = declaration.find("encoding");
    if (at == std::string_view::npos) return "";
    at = declaration.find_first_not_of(" \t\r\n", at + 8);
    if (at == std::string_view::npos || declaration[at] != '=') return "";
    at = declaration.find_first_not_of(" \t\r\n", at + 1);
    if (at == std::string_view::npos || (declaration[at] != '"' && declaration[at] != '\'')) return "";
    size_t close = declaration.find(declaration[at], at + 1);
    if (close == std::string_view::npos) return "";
    std::string name(declaration.substr(at + 1, close - at - 1));
    return upperCased(name).rfind("UTF", 0) == 0 ? "" : name;
}

// The text of the file's head, enough to tell its format by.
std::string headText(const std::string& head, const Reading& reading) {
    std::string text;
    if (reading.kind == Reading::Kind::Iconv) {
        std::string ignored;
        if (auto decoder = PieceDecoder::open(reading.encoding, &ignored))
            decoder->decode(std::string_view(head).substr(reading.skip), false, text, &ignored);
        return text;
    }
    // A sequence the head cuts at its end is no fault.
    std::string_view start = head;
    while (!start.empty() && (static_cast<unsigned char>(start.back()) & 0x80)) start.remove_suffix(1);
    return isValidUtf8(start) ? head : decodeWindows1252(head);
}

// "UTF-16LE" or "UTF-16BE" when the head reads as UTF-16 without a
// byte-order mark: ASCII text then has a zero byte beside every letter,
// which no 8-bit text has.
std::string unmarkedUtf16(std::string_view head) {
    head = head.substr(0, 512);
    size_t pairs = head.size() / 2, zeroFirst = 0, zeroSecond = 0;
    for (size_t k = 0; k + 1 < head.size(); k += 2) {
        zeroFirst += head[k] == '\0' && head[k + 1] != '\0';
        zeroSecond += head[k] != '\0' && head[k + 1] == '\0';
    }
    if (pairs < 4) return "";
    if (zeroSecond * 10 >= pairs * 8) return "UTF-16LE";
    if (zeroFirst * 10 >= pairs * 8) return "UTF-16BE";
    return "";
}

}  // namespace

std::optional<FileImport> importFile(const std::string& path, std::optional<BankFormat> format,
                                     const std::string& encoding, const ImportSettings& settings,
                                     std::string* problem, size_t piece) {
    std::string head;
    {
        std::ifstream in(path, std::ios::binary);
        if (std::string why = whyUnreadable(path); !in || !why.empty()) {
            *problem = "cannot read " + path + (why.empty() ? "" : ": " + why);
            return std::nullopt;
        }
        readMore(in, head, 1 << 16);
    }
    Reading reading;
    bool decided = true;
    if (!encoding.empty()) reading = {Reading::Kind::Iconv, encoding, 0};
    else if (head.rfind("\xFF\xFE", 0) == 0) reading = {Reading::Kind::Iconv, "UTF-16LE", 2};
    else if (head.rfind("\xFE\xFF", 0) == 0) reading = {Reading::Kind::Iconv, "UTF-16BE", 2};
    else decided = false;
    if (std::string utf16 = decided ? "" : unmarkedUtf16(head); !utf16.empty()) {
        // Read as 8-bit text, every other character would be a zero.
        *problem = path + " looks like " + utf16 + " text without a byte-order mark; import it with --encoding " + utf16;
        return std::nullopt;
    }
    if (!format) format = formatOfFile(path);
    if (!format) format = sniffFormat(headText(head, reading));
    std::string declared = *format == BankFormat::MoodleXml && !decided ? declaredEncoding(head) : "";
    if (!declared.empty()) reading = {Reading::Kind::Iconv, declared, 0};
    else if (!decided) {
        bool utf8 = fileIsUtf8(path, piece);
        reading = {utf8 ? Reading::Kind::Utf8 : Reading::Kind::Windows1252, utf8 ? "UTF-8" : "Windows-1252",
                   head.rfind("\xEF\xBB\xBF", 0) == 0 ? 3u : 0u};
    }

    FileText text(path, reading, piece);
    if (!text.open(problem)) {
        *problem = path + ": " + *problem;
        return std::nullopt;
    }
    FileImport file;
    file.format = *format;
    file.encoding = reading.encoding;
    file.result = *format == BankFormat::MoodleXml
                      ? importMoodleXmlPieces([&](std::string& more) { return text.next(more); }, settings)
                      : importPieces(text, *format, settings);
    if (auto fault = text.fault()) {
        *problem = path + ": " + *fault;
        return std::nullopt;
    }
    return file;
}
