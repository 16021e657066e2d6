// Text marked as HTML in a question file, made plain: tags removed, the
// breaks of paragraphs, lines and list items turned into blanks, runs of
// white space into one blank, and character entities decoded.
#pragma once

#include <string>
#include <string_view>

// UTF-8 in, UTF-8 out, without leading or trailing blanks.
std::string htmlToText(std::string_view html);
