// The stored form of the question editor's password, shared by certprep
// (which sets it) and certprep-edit (which checks it). Both programs must
// use these constants and these two functions, or neither can read what
// the other wrote.
#pragma once

#include <optional>
#include <string>

constexpr int scrambleFactor = 2;
constexpr int scramblePeriod = 5;

// The stored form: code x scrambleFactor minus the position counter, the
// counter running 1..scramblePeriod and round again. Characters whose
// stored code would fall outside 0-255 cannot be stored.
std::string ScramblePassword(const std::string& text);
std::string UnscramblePassword(const std::string& text);

// True when every character of `plain` has a stored code in 0-255.
bool canScramble(const std::string& plain);

// A slot of eight zero bytes was never written: no password is set.
bool isUnsetSlot(const std::string& slot);

// The password as the editor's user must type it: the unscrambled slot
// without trailing blanks; "" when none is set.
std::string plainPassword(const std::string& slot);
