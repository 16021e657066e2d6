// Moodle XML, as Moodle exports a question bank: a <quiz> of <question>
// elements, categories among them as questions of their own kind. Single-
// answer multiple choice and true/false come in; every other kind is named
// and skipped. The file is read by libxml2's streaming reader one question
// at a time, its text handed over a piece at a time, so a bank of any size
// holds only a piece and one question's tree in memory; HTML text is made
// plain by the HTML parser.
#include <libxml/parser.h>
#include <libxml/xmlreader.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <strings.h>

#include "bank/formats/formats.h"
#include "bank/formats/html_text.h"
#include "platform/code_page.h"

namespace {

std::string nodeName(const xmlNode* n) { return reinterpret_cast<const char*>(n->name); }

const xmlNode* child(const xmlNode* parent, const char* name) {
    for (const xmlNode* c = parent ? parent->children : nullptr; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && nodeName(c) == name) return c;
    return nullptr;
}

std::string contentOf(const xmlNode* n) {
    if (!n) return "";
    std::unique_ptr<xmlChar, void (*)(void*)> text(xmlNodeGetContent(n), xmlFree);
    return text ? reinterpret_cast<const char*>(text.get()) : "";
}

std::string attribute(const xmlNode* n, const char* name) {
    std::unique_ptr<xmlChar, void (*)(void*)> value(xmlGetProp(n, reinterpret_cast<const xmlChar*>(name)), xmlFree);
    return value ? reinterpret_cast<const char*>(value.get()) : "";
}

std::string lowered(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// "$course$/top/Networks" and "Networks" name the same category to a
// teacher; the context and Moodle's "top" level are left off.
std::string categoryPath(std::string path) {
    path = trimBlanks(path);
    if (path.size() > 1 && path[0] == '$') {
        auto close = path.find("$/", 1);
        if (close != std::string::npos) path.erase(0, close + 2);
        else if (path.back() == '$') path.clear();
    }
    if (path == "top") path.clear();
    else if (path.rfind("top/", 0) == 0) path.erase(0, 4);
    while (!path.empty() && path.back() == '/') path.pop_back();
    return path;
}

bool isWithin(const std::string& path, const std::string& wanted) {
    return wanted.empty() || path == wanted || (path.size() > wanted.size() && path.rfind(wanted + "/", 0) == 0);
}

// Lines of plain text, each a line of the stored question.
std::vector<std::string> plainLines(const std::string& text) {
    std::vector<std::string> lines;
    for (const std::string& line : splitLines(text)) {
        std::string t = trimBlanks(line);
        if (!t.empty()) lines.push_back(t);
    }
    return lines;
}

struct Text {
    std::vector<std::string> lines;
    int images = 0;
    bool preformatted = false;
};

// An element with a format attribute and a <text>: plain text keeps the
// author's lines; HTML (Moodle's default) is one paragraph to wrap.
Text textOf(const xmlNode* holder) {
    Text t;
    if (!holder) return t;
    for (const xmlNode* c = holder->children; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && nodeName(c) == "file") ++t.images;
    std::string raw = contentOf(child(holder, "text"));
    std::string format = lowered(attribute(holder, "format"));
    if (format == "plain_text" || format == "markdown") {
        t.lines = plainLines(raw);
        auto raws = splitLines(raw);
        for (size_t k = 1; k < raws.size(); ++k) t.preformatted = t.preformatted || isIndented(raws[k]);
        return t;
    }
    HtmlText html = htmlToText(raw);
    t.images += html.images;
    if (!html.text.empty()) t.lines.push_back(html.text);
    return t;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += (out.empty() ? "" : " ") + l;
    return out;
}

bool isTrue(const std::string& value) {
    std::string v = lowered(trimBlanks(value));
    return v == "1" || v == "true";
}

double fractionOf(const xmlNode* answer) {
    std::string text = attribute(answer, "fraction");
    char* end = nullptr;
    double f = std::strtod(text.c_str(), &end);
    return end == text.c_str() ? 0 : f;
}

// The kind as a teacher knows it.
std::string kindName(const std::string& type) {
    if (type == "multianswer") return "cloze";
    if (type == "shortanswer") return "short answer";
    if (type.empty()) return "no type given";
    return type;
}

// The content of embedded files and pictures (<file> and Moodle 1.9's
// <image_base64>) left out of the text before the parser sees it: they
// are base64 that is never imported, and one picture of a few megabytes
// would pass the parser's limit for a text node and hold it whole. The
// elements themselves stay, empty, so pictures are still counted, and
// line ends inside stay too, so every line keeps its number. CDATA and
// comments are passed whole: a "<file" there is text.
class EmbeddedFileSkipper {
public:
    void feed(std::string_view piece, bool last, std::string& out) {
        std::string text = std::move(held_);
        held_.clear();
        text.append(piece);
        size_t i = 0;
        while (i < text.size()) {
            if (state_ == State::Markup) i = markup(text, i, last, out);
            else if (state_ == State::Skip) i = skip(text, i, last, out);
            else i = passUntil(text, i, state_ == State::Cdata ? "]]>" : "-->", last, out);
            if (!held_.empty()) return;
        }
    }

private:
    enum class State { Markup, Cdata, Comment, Skip };

    static bool startsWith(std::string_view text, size_t at, std::string_view s) { return text.substr(at, s.size()) == s; }
    // Whether the text from `at` to its end could still grow into `s`.
    static bool couldBe(std::string_view text, size_t at, std::string_view s) {
        return text.size() - at < s.size() && s.substr(0, text.size() - at) == text.substr(at);
    }

    size_t hold(std::string_view text, size_t at) {
        held_.assign(text.substr(at));
        return text.size();
    }

    size_t markup(std::string_view text, size_t i, bool last, std::string& out) {
        size_t lt = text.find('<', i);
        out.append(text.substr(i, lt == std::string_view::npos ? std::string_view::npos : lt - i));
        if (lt == std::string_view::npos) return text.size();
        static constexpr std::string_view kFile = "<file", kImage = "<image_base64";
        if (!last && (couldBe(text, lt, "<![CDATA[") || couldBe(text, lt, "<!--") || couldBe(text, lt, "<file ") ||
                      couldBe(text, lt, "<image_base64 ")))
            return hold(text, lt);
        if (startsWith(text, lt, "<![CDATA[")) return enter(State::Cdata, text, lt, 9, out);
        if (startsWith(text, lt, "<!--")) return enter(State::Comment, text, lt, 4, out);
        for (std::string_view name : {kFile, kImage}) {
            size_t after = lt + name.size();
            if (!startsWith(text, lt, name) || after >= text.size() ||
                std::string_view(" \t\r\n>/").find(text[after]) == std::string_view::npos)
                continue;
            size_t end = tagEnd(text, after);
            if (end == std::string_view::npos) return last ? (out.append(text.substr(lt)), text.size()) : hold(text, lt);
            out.append(text.substr(lt, end + 1 - lt));
            if (text[end - 1] != '/') {
                state_ = State::Skip;
                closing_ = "</" + std::string(name.substr(1));
            }
            return end + 1;
        }
        out += '<';
        return lt + 1;
    }

    size_t enter(State state, std::string_view text, size_t at, size_t length, std::string& out) {
        out.append(text.substr(at, length));
        state_ = state;
        return at + length;
    }

    // The '>' that ends a tag, outside quoted attribute values.
    static size_t tagEnd(std::string_view text, size_t from) {
        char quote = 0;
        for (size_t k = from; k < text.size(); ++k) {
            if (quote) quote = text[k] == quote ? 0 : quote;
            else if (text[k] == '"' || text[k] == '\'') quote = text[k];
            else if (text[k] == '>') return k;
        }
        return std::string_view::npos;
    }

    size_t passUntil(std::string_view text, size_t i, std::string_view end, bool last, std::string& out) {
        size_t at = text.find(end, i);
        if (at != std::string_view::npos) {
            out.append(text.substr(i, at + end.size() - i));
            state_ = State::Markup;
            return at + end.size();
        }
        size_t keep = last ? 0 : std::min(text.size() - i, end.size() - 1);
        out.append(text.substr(i, text.size() - keep - i));
        return keep ? hold(text, text.size() - keep) : text.size();
    }

    size_t skip(std::string_view text, size_t i, bool last, std::string& out) {
        size_t at = text.find(closing_, i);
        size_t stop = at == std::string_view::npos ? text.size() : at;
        if (at == std::string_view::npos && !last) {
            size_t lt = text.rfind('<');
            if (lt != std::string_view::npos && lt >= i && couldBe(text, lt, closing_)) stop = lt;
        }
        out.append(static_cast<size_t>(std::count(text.begin() + static_cast<std::ptrdiff_t>(i),
                                                  text.begin() + static_cast<std::ptrdiff_t>(stop), '\n')),
                   '\n');
        if (at != std::string_view::npos) {
            state_ = State::Markup;
            return at;
        }
        return stop < text.size() ? hold(text, stop) : text.size();
    }

    State state_ = State::Markup;
    std::string held_;
    std::string closing_;
};

// Hands libxml2 the text as the pieces come. Each read is filled as far as
// it asks, whatever the pieces' size: the parser's reports past the end of
// the quiz depend on where its reads end, and so stay the same as for the
// whole text.
struct PieceInput {
    const TextPieces& pieces;
    std::string buffer;
    size_t at = 0;
    bool ended = false;
    bool any = false;   // whether the text held anything at all
    EmbeddedFileSkipper skipper;

    static int read(void* context, char* into, int wanted) {
        auto* self = static_cast<PieceInput*>(context);
        size_t given = 0;
        size_t asked = static_cast<size_t>(std::max(wanted, 0));
        while (given < asked) {
            if (self->at == self->buffer.size()) {
                if (self->ended) break;
                self->buffer.clear();
                self->at = 0;
                std::string raw;
                self->ended = !self->pieces(raw);
                self->any = self->any || !raw.empty();
                self->skipper.feed(raw, self->ended, self->buffer);
                continue;
            }
            size_t count = std::min(self->buffer.size() - self->at, asked - given);
            std::copy_n(self->buffer.data() + self->at, count, into + given);
            self->at += count;
            given += count;
        }
        return static_cast<int>(given);
    }
};

class MoodleReader {
public:
    explicit MoodleReader(const ImportSettings& settings) : wanted_(categoryPath(settings.category)) {
        result_.room = settings.room;
    }

    ImportResult read(const TextPieces& pieces) {
        PieceInput input{pieces, {}, 0, false, false, {}};
        LibxmlQuiet quiet;
        // The text comes decoded already, in the encoding the user named or
        // the file showed, so a declaration in it must not decode it again.
        std::unique_ptr<xmlTextReader, void (*)(xmlTextReaderPtr)> reader(
            xmlReaderForIO(PieceInput::read, nullptr, &input, nullptr, "UTF-8",
                           XML_PARSE_NONET | XML_PARSE_NOCDATA | XML_PARSE_BIG_LINES | XML_PARSE_NOERROR |
                               XML_PARSE_NOWARNING | XML_PARSE_IGNORE_ENC),
            xmlFreeTextReader);
        if (!reader || !input.any) return unreadable(1, 1, "the file is empty");
        xmlTextReaderSetStructuredErrorHandler(reader.get(), onError, this);
        bool sawQuiz = false;
        std::optional<Diagnostic> notQuiz;
        int rc = xmlTextReaderRead(reader.get());
        while (rc == 1 && !error_) {
            if (xmlTextReaderNodeType(reader.get()) != XML_READER_TYPE_ELEMENT) {
                rc = xmlTextReaderRead(reader.get());
                continue;
            }
            int depth = xmlTextReaderDepth(reader.get());
            std::string name = reinterpret_cast<const char*>(xmlTextReaderConstName(reader.get()));
            if (depth == 0 && name != "quiz") {
                // XML that is not well formed says so first, wherever the
                // fault lies; only the whole file read tells.
                if (!notQuiz)
                    notQuiz = Diagnostic{static_cast<int>(xmlGetLineNo(xmlTextReaderCurrentNode(reader.get()))),
                                         "column 1: the file is XML but no Moodle quiz (<" + name + ">)"};
                rc = xmlTextReaderNext(reader.get());
                continue;
            }
            sawQuiz = sawQuiz || depth == 0;
            if (depth == 1 && name == "question") {
                xmlNode* question = xmlTextReaderExpand(reader.get());
                if (!question || error_) break;
                take(question);
                // On to the next sibling: the question's insides are read already.
                rc = xmlTextReaderNext(reader.get());
                continue;
            }
            rc = xmlTextReaderRead(reader.get());
        }
        if (error_ || rc < 0) {
            if (!error_) error_ = Diagnostic{0, "the XML is not well formed"};
            return unreadable(*error_);
        }
        if (notQuiz) return unreadable(*notQuiz);
        if (!sawQuiz) return unreadable(1, 1, "no <quiz> element");
        return std::move(result_);
    }

private:
    static void onError(void* data, xmlErrorPtr error) {
        auto* self = static_cast<MoodleReader*>(data);
        if (self->error_ || !error || error->level < XML_ERR_ERROR) return;
        std::string message = error->message ? error->message : "not well formed";
        while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
        self->error_ = Diagnostic{error->line,
                                  "column " + std::to_string(error->int2) + ": the XML is not well formed: " + message};
    }

    ImportResult unreadable(int line, int column, const std::string& why) {
        return unreadable(Diagnostic{line, "column " + std::to_string(column) + ": " + why});
    }

    // Nothing of an unreadable file counts. How far the parser had read
    // ahead of the questions taken when it met the fault depends on how the
    // text was handed to it, so no question taken before it may show.
    ImportResult unreadable(const Diagnostic& why) {
        ImportResult result;
        result.room = result_.room;
        result.unreadable = why;
        return result;
    }

    CategoryCount& category() {
        auto found = categoryIndex_.find(category_);
        if (found != categoryIndex_.end()) return result_.categories[found->second];
        categoryIndex_.emplace(category_, result_.categories.size());
        result_.categories.push_back({category_, 0, 0});
        return result_.categories.back();
    }

    void take(const xmlNode* question) {
        std::string type = attribute(question, "type");
        int line = static_cast<int>(xmlGetLineNo(question));
        if (type == "category") {
            category_ = categoryPath(contentOf(child(child(question, "category"), "text")));
            return;
        }
        CategoryCount& count = category();
        ++count.questions;
        if (!isWithin(category_, wanted_)) return;
        size_t before = result_.questions.size() + result_.overflow;
        size_t skippedBefore = result_.skipped.size();
        takeQuestion(question, type, line);
        bool came = result_.questions.size() + result_.overflow > before && result_.skipped.size() == skippedBefore;
        if (came) ++category().importable;
    }

    void skip(int line, const std::string& why) { result_.skipped.push_back({line, why}); }

    void takeQuestion(const xmlNode* question, const std::string& type, int line) {
        if (type != "multichoice" && type != "truefalse")
            return skip(line, "not a multiple-choice question (" + kindName(type) + ")");
        const xmlNode* single = child(question, "single");
        if (type == "multichoice" && single && !isTrue(contentOf(single)))
            return skip(line, "not a multiple-choice question (multiple answers)");
        Text text = textOf(child(question, "questiontext"));
        SourceQuestion source;
        source.line = line;
        source.text = text.lines;
        source.preformatted = text.preformatted;
        int images = text.images;
        int k = 0;
        std::vector<std::pair<int, double>> fractions;
        for (const xmlNode* a = question->children; a; a = a->next) {
            if (a->type != XML_ELEMENT_NODE || nodeName(a) != "answer") continue;
            ++k;
            Text choice = textOf(a);
            images += choice.images;
            double f = fractionOf(a);
            std::string said = joined(choice.lines);
            if (type == "truefalse") {
                if (f >= 99.999) source.right.push_back(lowered(said) == "false" ? 2 : 1);
                continue;
            }
            if (f > 0.001 && f < 99.999) {
                char shown[32];
                std::snprintf(shown, sizeof shown, "%g", f);
                return skip(line, "answer " + std::to_string(k) + " gives partial credit (" + shown + "%)");
            }
            if (f >= 99.999) source.right.push_back(k);
            source.choices.push_back(said);
        }
        if (type == "truefalse") source.choices = {"True", "False"};
        // Moodle 1.9 kept a question's picture in an <image> of its own,
        // and its exports still come in.
        if (!trimBlanks(contentOf(child(question, "image"))).empty()) ++images;
        if (source.text.empty() && images > 0) return skip(line, "the question's text is only an image");
        if (images > 0)
            result_.warnings.push_back({line, std::to_string(images) + (images == 1 ? " image or file" : " images or files") +
                                                  " left out"});
        // True comes before false wherever a true/false question is shown.
        addQuestion(result_, source, type != "truefalse" && isTrue(contentOf(child(question, "shuffleanswers"))));
    }

    ImportResult result_;
    std::string wanted_;
    std::string category_;
    std::map<std::string, size_t> categoryIndex_;
    std::optional<Diagnostic> error_;
};

std::string xmlEscaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

}  // namespace

ImportResult importMoodleXml(std::string_view text, const ImportSettings& settings) {
    bool given = false;
    return MoodleReader(settings).read([&](std::string& piece) {
        if (given) return false;
        given = true;
        piece.append(text);
        return true;
    });
}

ImportResult importMoodleXmlPieces(const TextPieces& pieces, const ImportSettings& settings) {
    return MoodleReader(settings).read(pieces);
}

std::string moodleXmlPreamble(std::string_view title) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>\n"
           "  <question type=\"category\">\n    <category>\n      <text>$course$/" +
           xmlEscaped(title) + "</text>\n    </category>\n  </question>\n\n";
}

std::string exportMoodleXmlQuestion(const BankQuestion& bank) {
    const CodePage& page = storedCodePage();
    auto lines = sourceLinesOf(bank);
    std::string text;
    for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + page.decode(line);
    std::string name = lines.empty() ? std::string() : page.decode(lines.front());
    std::string out = "  <question type=\"multichoice\">\n    <name>\n      <text>" + xmlEscaped(name) +
                      "</text>\n    </name>\n    <questiontext format=\"plain_text\">\n      <text>" +
                      xmlEscaped(text) +
                      "</text>\n    </questiontext>\n    <single>true</single>\n"
                      "    <shuffleanswers>0</shuffleanswers>\n    <answernumbering>ABCD</answernumbering>\n";
    auto choices = sourceChoicesOf(bank);
    for (size_t k = 0; k < choices.size(); ++k) {
        bool right = static_cast<int>(k + 1) == bank.answer.correctChoice;
        out += std::string("    <answer fraction=\"") + (right ? "100" : "0") + "\" format=\"plain_text\">\n      <text>" +
               xmlEscaped(page.decode(choices[k])) + "</text>\n    </answer>\n";
    }
    return out + "  </question>\n\n";
}
