// Text marked as HTML in a question file, made plain by libxml2's HTML
// parser: the tags go, block elements (paragraphs, line breaks, list items,
// table cells...) become blanks, runs of white space one blank, and the
// entities are decoded once, after the tags are gone, so "&lt;b&gt;" is the
// text "<b>".
#pragma once

#include <string>
#include <string_view>

struct HtmlText {
    std::string text;    // UTF-8, without leading or trailing blanks
    int images = 0;      // pictures, objects and media that were dropped
};

HtmlText htmlToText(std::string_view html);

// While one lives, libxml2 keeps its faults to itself. Some (bytes that
// are no UTF-8) go past a parser's own handler to the library's global
// one, which writes them to stderr under our diagnostics whatever the
// parser's options; the parse fails and the caller says why in its words.
class LibxmlQuiet {
public:
    LibxmlQuiet();
    ~LibxmlQuiet();
    LibxmlQuiet(const LibxmlQuiet&) = delete;
    LibxmlQuiet& operator=(const LibxmlQuiet&) = delete;

private:
    void* context_;
    void (*handler_)(void*, const char*, ...);
};
