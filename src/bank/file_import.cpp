#include "bank/file_import.h"

#include <algorithm>
#include <fstream>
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

ImportResult importPieces(const std::string& path, BankFormat format, bool utf8, const ImportSettings& settings,
                          size_t piece) {
    ImportResult result;
    result.room = settings.room;
    std::ifstream in(path, std::ios::binary);
    std::string buffer;
    int lineOffset = 0;
    std::optional<CsvContext> context;
    for (bool more = true; more;) {
        more = readMore(in, buffer, piece);
        if (format == BankFormat::Csv && !context) {
            if (more && !firstLineEnded(buffer)) continue;
            context = csvContext(utf8 ? std::string(buffer) : decodeWindows1252(buffer));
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
        std::string text = utf8 ? std::string(done) : decodeWindows1252(done);
        append(result, importQuestions(format, text, rest), lineOffset);
        lineOffset += static_cast<int>(std::count(done.begin(), done.end(), '\n'));
        buffer.erase(0, cut);
    }
    return result;
}

}  // namespace

std::optional<FileImport> importFile(const std::string& path, std::optional<BankFormat> format,
                                     const std::string& encoding, const ImportSettings& settings,
                                     std::string* problem, size_t piece) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *problem = "cannot read " + path;
        return std::nullopt;
    }
    std::string head;
    readMore(in, head, 1 << 16);
    bool utf16 = head.rfind("\xFF\xFE", 0) == 0 || head.rfind("\xFE\xFF", 0) == 0;
    if (!format) format = formatOfFile(path);
    if (!format && encoding.empty() && !utf16) {
        // The head alone says the format; a sequence it cuts at its end is no fault.
        std::string_view text = head;
        while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0x80)) text.remove_suffix(1);
        format = sniffFormat(isValidUtf8(text) ? std::string(head) : decodeWindows1252(head));
    }
    FileImport file;
    if (*format != BankFormat::MoodleXml && encoding.empty() && !utf16) {
        bool utf8 = fileIsUtf8(path, piece);
        file.format = *format;
        file.encoding = utf8 ? "UTF-8" : "Windows-1252";
        file.result = importPieces(path, *format, utf8, settings, piece);
        return file;
    }
    auto bytes = readWholeFile(path);
    if (!bytes) {
        *problem = "cannot read " + path;
        return std::nullopt;
    }
    auto decoded = decodeText(std::move(*bytes), encoding, problem);
    if (!decoded) {
        *problem = path + ": " + *problem;
        return std::nullopt;
    }
    file.format = format ? *format : sniffFormat(decoded->utf8);
    file.encoding = decoded->encoding;
    file.result = importQuestions(file.format, decoded->utf8, settings);
    return file;
}
