// Numbers as text: the free format of printNumber and the masks of
// printUsing. Pure functions; the console and the printer only place what
// they return.
#pragma once

#include <string>
#include <string_view>

// The free format: a blank or "-" in front, the digits (seven significant
// at most, plain or with an exponent), and one blank after.
std::string formatNumber(float value);

// A mask with one field of "#" marks (optionally "." and more "#") and
// literal text around it. A number too wide for the field is shown whole
// after a "%".
std::string formatUsing(std::string_view mask, float value);
