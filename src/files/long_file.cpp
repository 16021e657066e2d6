// Writing and reading NAME.lng, every byte of it checked on the way in.
#include "files/long_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/records.h"

namespace {

constexpr std::string_view kMagic{"QLNG\x1A", 5};
constexpr int kVersion = 1;
constexpr size_t kHeaderLength = 12;
constexpr size_t kSumLength = 4;
constexpr int kMaxRecord = 32767;
constexpr size_t kMaxChoiceLength = kLongQuestionLines * kChoiceTextWidth;

constexpr std::array<std::uint32_t, 256> crcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

void put(std::string& out, std::uint64_t value, int bytes) {
    for (int k = 0; k < bytes; ++k, value >>= 8) out += static_cast<char>(value & 0xFF);
}

std::uint64_t get(std::string_view bytes, size_t at, int count) {
    std::uint64_t value = 0;
    for (int k = count - 1; k >= 0; --k) value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<size_t>(k)]);
    return value;
}

// Reads the entries section front to back; the first thing that does not
// hold says where the file is damaged.
class EntryReader {
public:
    explicit EntryReader(std::string_view bytes) : bytes_(bytes) {}

    bool number(int width, std::uint64_t& value) {
        if (bytes_.size() - at_ < static_cast<size_t>(width)) return fail("runs past its end");
        value = get(bytes_, at_, width);
        at_ += static_cast<size_t>(width);
        return true;
    }
    bool text(int lengthWidth, size_t maxLength, std::string& out) {
        std::uint64_t length = 0;
        if (!number(lengthWidth, length)) return false;
        if (length > maxLength) return fail("holds a text of " + std::to_string(length) + " characters");
        if (bytes_.size() - at_ < length) return fail("runs past its end");
        out.assign(bytes_.substr(at_, length));
        at_ += length;
        if (std::any_of(out.begin(), out.end(), [](char c) { return static_cast<unsigned char>(c) < 32; }))
            return fail("holds a control code");
        return true;
    }
    bool fail(const std::string& what) {
        if (why_.empty()) why_ = what;
        return false;
    }
    bool atEnd() const { return at_ == bytes_.size(); }
    const std::string& why() const { return why_; }

private:
    std::string_view bytes_;
    size_t at_ = 0;
    std::string why_;
};

bool readEntry(EntryReader& in, int previousRecord, LongEntry& entry) {
    std::uint64_t record = 0, lines = 0, choices = 0;
    if (!in.number(2, record) || !in.number(8, entry.hash)) return false;
    if (record < 1 || record > static_cast<std::uint64_t>(kMaxRecord) || static_cast<int>(record) <= previousRecord)
        return in.fail("names record " + std::to_string(record) + " out of order");
    entry.record = static_cast<int>(record);
    if (!in.number(1, lines)) return false;
    if (lines < 1 || lines > static_cast<std::uint64_t>(kLongTextLines))
        return in.fail("has " + std::to_string(lines) + " lines of text");
    entry.question.text.resize(lines);
    for (std::string& line : entry.question.text)
        if (!in.text(1, kQuestionLineWidth, line)) return false;
    if (!in.number(1, choices)) return false;
    if (choices < 2 || choices > static_cast<std::uint64_t>(kChoices))
        return in.fail("has " + std::to_string(choices) + " choices");
    entry.question.choices.resize(choices);
    for (std::string& choice : entry.question.choices)
        if (!in.text(2, kMaxChoiceLength, choice)) return false;
    auto problems = longLimitProblems(entry.question);
    if (!problems.empty()) return in.fail(problems.front());
    return true;
}

}  // namespace

std::uint32_t crc32Of(std::string_view bytes) {
    static constexpr auto kTable = crcTable();
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) c = kTable[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::string encodeLongQuestion(const LongQuestion& question) {
    std::string out;
    put(out, question.text.size(), 1);
    for (const std::string& line : question.text) {
        put(out, line.size(), 1);
        out += line;
    }
    put(out, question.choices.size(), 1);
    for (const std::string& choice : question.choices) {
        put(out, choice.size(), 2);
        out += choice;
    }
    return out;
}

std::string encodeLongFile(const std::vector<LongEntry>& entries) {
    std::string body;
    for (const LongEntry& e : entries) {
        put(body, static_cast<std::uint64_t>(e.record), 2);
        put(body, e.hash, 8);
        body += encodeLongQuestion(e.question);
    }
    std::string out(kMagic);
    put(out, kVersion, 1);
    put(out, entries.size(), 2);
    put(out, body.size(), 4);
    out += body;
    put(out, crc32Of(out), 4);
    return out;
}

std::optional<std::vector<LongEntry>> decodeLongFile(std::string_view bytes, std::string* problem) {
    auto refuse = [&](const std::string& why) -> std::optional<std::vector<LongEntry>> {
        if (problem) *problem = why;
        return std::nullopt;
    };
    if (bytes.substr(0, std::min(bytes.size(), kMagic.size())) != kMagic.substr(0, std::min(bytes.size(), kMagic.size())))
        return refuse("not a file of long questions");
    if (bytes.size() < kHeaderLength + kSumLength) return refuse("cut short (" + std::to_string(bytes.size()) + " bytes)");
    const auto version = get(bytes, 5, 1);
    if (version != kVersion)
        return refuse("version " + std::to_string(version) + ", which this program does not read");
    const auto count = get(bytes, 6, 2);
    const auto length = get(bytes, 8, 4);
    const std::uint64_t expected = kHeaderLength + length + kSumLength;
    if (bytes.size() < expected)
        return refuse("cut short (" + std::to_string(bytes.size()) + " of " + std::to_string(expected) + " bytes)");
    if (bytes.size() > expected)
        return refuse("damaged (" + std::to_string(bytes.size() - expected) + " bytes after its end)");
    if (crc32Of(bytes.substr(0, bytes.size() - kSumLength)) != get(bytes, bytes.size() - kSumLength, 4))
        return refuse("damaged (its check sum does not match)");
    if (count > static_cast<std::uint64_t>(kMaxQuestions))
        return refuse("damaged (" + std::to_string(count) + " entries)");
    EntryReader in(bytes.substr(kHeaderLength, length));
    std::vector<LongEntry> entries(count);
    int previous = 0;
    for (size_t k = 0; k < entries.size(); ++k) {
        if (!readEntry(in, previous, entries[k]))
            return refuse("damaged (entry " + std::to_string(k + 1) + " " + in.why() + ")");
        previous = entries[k].record;
    }
    if (!in.atEnd()) return refuse("damaged (bytes after its last entry)");
    return entries;
}

const LongEntry* liveEntry(const std::vector<LongEntry>& entries, long n, std::string_view questionRecord,
                           std::string_view answerRecord) {
    auto it = std::lower_bound(entries.begin(), entries.end(), n,
                               [](const LongEntry& e, long record) { return e.record < record; });
    if (it == entries.end() || it->record != n) return nullptr;
    return it->hash == recordPairHash(questionRecord, answerRecord) ? &*it : nullptr;
}

bool readLongFile(const std::string& path, std::vector<LongEntry>& entries, std::string* problem) {
    entries.clear();
    auto refuse = [&](const std::string& why) {
        if (problem) *problem = path + ": " + why;
        return false;
    };
    // Never followed out of the directory, never blocked on a FIFO.
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? true : refuse(std::strerror(errno));
    struct stat st {};
    std::string bytes;
    bool sound = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) <= kMaxLongFileBytes;
    std::string why = !S_ISREG(st.st_mode) ? "not a plain file" : "larger than a file of long questions can be";
    if (sound) {
        bytes.resize(static_cast<size_t>(st.st_size));
        size_t got = 0;
        while (got < bytes.size()) {
            ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
        if (got < bytes.size()) {
            sound = false;
            why = std::string("cannot be read: ") + std::strerror(errno);
        }
    }
    ::close(fd);
    if (!sound) return refuse(why);
    std::string damage;
    auto read = decodeLongFile(bytes, &damage);
    if (!read) return refuse(damage);
    entries = std::move(*read);
    return true;
}
