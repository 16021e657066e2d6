// Import speed and memory of the real certprep-bank: a 10,000-question
// file of each format and encoding (MB/s and peak memory), the inputs that
// once took time growing with the square of their size, each at two sizes,
// so that the second figure shows whether time grows in step with the
// input, and a 100 MB file of each kind, whose peak memory shows whether it
// stays that of the small file.
//
//   import_bench <path to certprep-bank>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string_view>
#include <string>
#include <vector>

namespace {

struct Run {
    double seconds = 0;
    double peakMb = 0;
    int status = -1;
};

// Runs the tool in `dir` with its output thrown away.
Run runBank(const std::string& bank, const std::string& dir, const std::vector<std::string>& args) {
    std::fflush(stdout);
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(127);
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        std::vector<char*> argv{const_cast<char*>(bank.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(bank.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    Run r;
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::string question(int n) {
    return "Question " + std::to_string(n) + ": which of the following statements holds for this particular case?";
}

std::string choice(int n, int c) { return "Choice " + std::to_string(c) + " of question " + std::to_string(n); }

std::string aiken(int count) {
    std::string out;
    for (int n = 1; n <= count; ++n) {
        out += question(n) + "\n";
        for (int c = 0; c < 4; ++c) out += std::string(1, static_cast<char>('A' + c)) + ". " + choice(n, c) + "\n";
        out += "ANSWER: " + std::string(1, static_cast<char>('A' + n % 4)) + "\n\n";
    }
    return out;
}

std::string gift(int count) {
    std::string out;
    for (int n = 1; n <= count; ++n) {
        out += "::Q" + std::to_string(n) + ":: " + question(n) + " {\n";
        for (int c = 0; c < 4; ++c) out += (c == n % 4 ? "=" : "~") + choice(n, c) + "\n";
        out += "}\n\n";
    }
    return out;
}

const char* const kCsvHeader = "question,A,B,C,D,answer\r\n";
const char* const kXmlStart = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>\n";
const char* const kXmlEnd = "</quiz>\n";

std::string csv(int count) {
    std::string out = kCsvHeader;
    for (int n = 1; n <= count; ++n) {
        out += "\"" + question(n) + "\"";
        for (int c = 0; c < 4; ++c) out += "," + choice(n, c);
        out += "," + std::string(1, static_cast<char>('A' + n % 4)) + "\r\n";
    }
    return out;
}

std::string moodleXml(int count) {
    std::string out = kXmlStart;
    for (int n = 1; n <= count; ++n) {
        out += "  <question type=\"multichoice\">\n    <name><text>Q" + std::to_string(n) +
               "</text></name>\n    <questiontext format=\"html\"><text><![CDATA[<p>" + question(n) +
               "</p>]]></text></questiontext>\n    <single>true</single>\n";
        for (int c = 0; c < 4; ++c)
            out += "    <answer fraction=\"" + std::string(c == n % 4 ? "100" : "0") + "\"><text>" + choice(n, c) +
                   "</text></answer>\n";
        out += "  </question>\n";
    }
    return out + kXmlEnd;
}

// The bench's text is ASCII, so each byte becomes its UTF-16LE unit.
std::string utf16(const std::string& ascii) {
    std::string out;
    out.reserve(ascii.size() * 2);
    for (char c : ascii) {
        out += c;
        out += '\0';
    }
    return out;
}

std::string utf16Csv(int count) { return "\xFF\xFE" + utf16(csv(count)); }
std::string utf16MoodleXml(int count) { return "\xFF\xFE" + utf16(moodleXml(count)); }

// The ten thousand questions repeated to `bytes`, whole, inside the
// format's start and end.
void writeLarge(const std::string& path, const std::string& tenThousand, const std::string& start,
                const std::string& end, size_t bytes) {
    std::ofstream out(path, std::ios::binary);
    std::string_view body = tenThousand;
    body = body.substr(start.size(), body.size() - start.size() - end.size());
    out << start;
    for (size_t written = start.size() + end.size(); written < bytes; written += body.size()) out << body;
    out << end;
}

std::string repeated(const std::string& piece, size_t bytes) {
    std::string out;
    out.reserve(bytes + piece.size());
    while (out.size() < bytes) out += piece;
    return out;
}

void write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: import_bench <path to certprep-bank>\n");
        return 2;
    }
    char* resolved = realpath(argv[1], nullptr);
    if (!resolved) {
        std::fprintf(stderr, "import_bench: no %s\n", argv[1]);
        return 2;
    }
    std::string bank = resolved;
    std::free(resolved);
    char tmpl[] = "/tmp/certprep-import-bench-XXXXXX";
    std::string dir = mkdtemp(tmpl);

    std::printf("| Format | File | Import | Speed | Peak memory |\n|---|---|---|---|---|\n");
    // The bank file, its text's start and end around the questions, and how
    // it is read.
    const struct {
        const char* name;
        const char* file;
        std::string (*make)(int);
        std::string start;
        std::string end;
        const char* encoding;
    } formats[] = {
        {"Aiken", "bank.txt", aiken, "", "", nullptr},
        {"GIFT", "bank.gift", gift, "", "", nullptr},
        {"CSV", "bank.csv", csv, kCsvHeader, "", nullptr},
        {"Moodle XML", "bank.xml", moodleXml, kXmlStart, kXmlEnd, nullptr},
        {"CSV in UTF-16", "bank16.csv", utf16Csv, "\xFF\xFE" + utf16(kCsvHeader), "", nullptr},
        {"Moodle XML in UTF-16", "bank16.xml", utf16MoodleXml, "\xFF\xFE" + utf16(kXmlStart), utf16(kXmlEnd), nullptr},
        {"Aiken, `--encoding ISO-8859-15`", "latin9.txt", aiken, "", "", "ISO-8859-15"},
    };
    auto importArgs = [](const auto& f, const char* subject) {
        std::vector<std::string> args{"import", f.file, "--subject", subject, "--replace"};
        if (f.encoding) args.insert(args.end(), {"--encoding", f.encoding});
        return args;
    };
    for (const auto& f : formats) {
        std::string text = f.make(10000);
        write(dir + "/" + f.file, text);
        Run r = runBank(bank, dir, importArgs(f, "B"));
        if (r.status > 1) std::fprintf(stderr, "import of %s ended with status %d\n", f.file, r.status);
        double mb = static_cast<double>(text.size()) / 1e6;
        std::printf("| %s, 10,000 questions | %.1f MB | %.0f ms | %.1f MB/s | %.1f MB |\n", f.name, mb,
                    r.seconds * 1000, mb / r.seconds, r.peakMb);
    }

    std::printf("\n| Input | 1 MB | 2 MB |\n|---|---|---|\n");
    const struct {
        const char* name;
        const char* file;
        std::string (*make)(size_t);
    } hard[] = {
        {"One line of typographic quotes (Aiken)", "quotes.txt",
         [](size_t n) { return repeated("\u201C", n) + "\nA. a\nB. b\nANSWER: A\n"; }},
        {"`&` in `[html]` text (GIFT)", "amps.gift", [](size_t n) { return "[html]" + repeated("&", n) + " {=a ~b}\n"; }},
        {"`$CATEGORY` lines (GIFT)", "cats.gift", [](size_t n) { return repeated("$CATEGORY: a/b\n", n) + "Q {=a ~b}\n"; }},
    };
    for (const auto& h : hard) {
        double ms[2];
        for (int k = 0; k < 2; ++k) {
            write(dir + "/" + h.file, h.make(static_cast<size_t>(k + 1) * 1000000));
            ms[k] = runBank(bank, dir, {"import", h.file, "--subject", "H", "--replace"}).seconds * 1000;
        }
        std::printf("| %s | %.0f ms | %.0f ms |\n", h.name, ms[0], ms[1]);
    }

    // Files far past what a subject holds: the peak stays that of the small
    // file when reading is bounded.
    std::printf("\n| 100 MB file | Import | Speed | Peak memory | Status |\n|---|---|---|---|---|\n");
    for (const auto& f : formats) {
        std::string path = dir + "/" + f.file;
        writeLarge(path, f.make(10000), f.start, f.end, 100'000'000);
        Run r = runBank(bank, dir, importArgs(f, "HUGE"));
        double mb = static_cast<double>(std::ifstream(path, std::ios::binary | std::ios::ate).tellg()) / 1e6;
        std::printf("| %s | %.1f s | %.1f MB/s | %.1f MB | %d |\n", f.name, r.seconds, mb / r.seconds, r.peakMb,
                    r.status);
        std::remove(path.c_str());
    }
    std::system(("rm -rf '" + dir + "'").c_str());
    return 0;
}
