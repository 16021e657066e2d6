// The document libxml2 builds is walked once; text nodes already hold
// their entities decoded, so nothing is decoded twice.
#include "bank/formats/html_text.h"

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <strings.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Elements whose start or end breaks the text, as a paragraph or a line does.
const char* const kBreakingTags[] = {
    "p", "br", "div", "li", "ul", "ol", "h1", "h2", "h3", "h4", "h5", "h6", "tr", "td", "th", "table",
    "blockquote", "pre", "hr", "dt", "dd", "dl", "section", "article", "header", "footer", "caption",
    "tbody", "thead", "figure", "figcaption", "address", "center",
};
// What a terminal cannot show: counted, so the caller can say it was lost.
const char* const kPictureTags[] = {"img", "svg", "object", "embed", "video", "audio", "iframe", "canvas", "math"};
// Whose text is no part of what a reader sees.
const char* const kHiddenTags[] = {"script", "style", "head", "title", "noscript", "template"};

template <size_t N>
bool isOneOf(const xmlChar* name, const char* const (&names)[N]) {
    for (const char* n : names)
        if (strcasecmp(reinterpret_cast<const char*>(name), n) == 0) return true;
    return false;
}

void appendCollapsed(std::string& out, const char* text) {
    for (const char* p = text; *p; ++p) {
        char c = *p;
        bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
        // U+00A0, the non-breaking space, only keeps words together on a page.
        if (static_cast<unsigned char>(c) == 0xC2 && static_cast<unsigned char>(p[1]) == 0xA0) {
            blank = true;
            ++p;
        }
        if (blank) {
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else {
            out += c;
        }
    }
}

void walk(xmlNode* node, HtmlText& result) {
    // An explicit stack: a deeply nested document must not exhaust ours.
    std::vector<std::pair<xmlNode*, bool>> stack;   // node, and whether its children are done
    for (xmlNode* n = node; n; n = n->next) stack.emplace_back(n, false);
    std::reverse(stack.begin(), stack.end());
    while (!stack.empty()) {
        auto [n, done] = stack.back();
        stack.pop_back();
        if (n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) {
            if (n->content) appendCollapsed(result.text, reinterpret_cast<const char*>(n->content));
            continue;
        }
        if (n->type != XML_ELEMENT_NODE) continue;
        bool breaks = isOneOf(n->name, kBreakingTags);
        if (done) {
            if (breaks) appendCollapsed(result.text, " ");
            continue;
        }
        if (isOneOf(n->name, kPictureTags)) {
            ++result.images;
            continue;
        }
        if (isOneOf(n->name, kHiddenTags)) continue;
        if (breaks) appendCollapsed(result.text, " ");
        stack.emplace_back(n, true);
        std::vector<xmlNode*> children;
        for (xmlNode* c = n->children; c; c = c->next) children.push_back(c);
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.emplace_back(*it, false);
    }
}

void ignoreFault(void*, const char*, ...) {}

// Text with no markup and no entity, in printable ASCII, comes out of the
// parser as one text node: only its blanks change. Most questions are
// such text, and a parser and a document for each would be most of an
// import. Other control codes and bytes past ASCII go to the parser, which
// has its own ways with them.
bool isPlainAscii(std::string_view text) {
    for (unsigned char c : text) {
        if (c == '\t' || c == '\n' || c == '\r') continue;
        if (c < 0x20 || c > 0x7E || c == '<' || c == '&') return false;
    }
    return true;
}

}  // namespace

HtmlText htmlToText(std::string_view html) {
    HtmlText result;
    if (isPlainAscii(html)) {
        appendCollapsed(result.text, std::string(html).c_str());
    } else {
        // libxml2 counts in int; text beyond that is no question's.
        if (html.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return result;
        LibxmlQuiet quiet;
        std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> doc(
            htmlReadMemory(html.data(), static_cast<int>(html.size()), nullptr, "UTF-8",
                           HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET),
            xmlFreeDoc);
        if (!doc) return result;
        walk(xmlDocGetRootElement(doc.get()), result);
    }
    while (!result.text.empty() && result.text.back() == ' ') result.text.pop_back();
    if (!result.text.empty() && result.text.front() == ' ') result.text.erase(0, 1);
    return result;
}

LibxmlQuiet::LibxmlQuiet() : context_(xmlGenericErrorContext), handler_(xmlGenericError) {
    xmlSetGenericErrorFunc(nullptr, ignoreFault);
}

LibxmlQuiet::~LibxmlQuiet() { xmlSetGenericErrorFunc(context_, handler_); }
