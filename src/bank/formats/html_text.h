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
