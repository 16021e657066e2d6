// The password scramblers.
#include "files/scramble.h"

#include "platform/rounding.h"

namespace {

// The stored byte is scrambleFactor times the character minus the position counter: 'A' (65) at
// position 1 gives 2 × 65 − 1 = 129, and at position 5 gives 125.
int storedCode(unsigned char plain, int counter) { return scrambleFactor * plain - counter; }

}  // namespace

std::string ScramblePassword(const std::string& text) {
    std::string out;
    int positionCounter = 0;
    for (unsigned char c : text) {
        ++positionCounter;
        // Masking keeps the low byte, so a code outside 0-255 wraps here; canScramble reports such
        // characters before this is reached.
        out += static_cast<char>(static_cast<unsigned char>(storedCode(c, positionCounter) & 0xFF));
        // The counter runs 1..scramblePeriod and restarts, so the sixth character is counted 1
        // again, the same as the first.
        if (positionCounter == scramblePeriod) positionCounter = 0;
    }
    return out;
}

std::string UnscramblePassword(const std::string& text) {
    std::string out;
    int positionCounter = 0;
    for (unsigned char c : text) {
        ++positionCounter;
        // This inverts storedCode: 129 at position 1 gives (129 + 1) / 2 = 65. A byte not written
        // by ScramblePassword can give a half, which rounds to the even neighbour.
        double plain = roundHalfEven((static_cast<double>(c) + positionCounter) / scrambleFactor);
        out += static_cast<char>(static_cast<unsigned char>(static_cast<int>(plain) & 0xFF));
        if (positionCounter == scramblePeriod) positionCounter = 0;
    }
    return out;
}

bool canScramble(const std::string& plain) {
    int positionCounter = 0;
    for (unsigned char c : plain) {
        ++positionCounter;
        int code = storedCode(c, positionCounter);
        if (code < 0 || code > 255) return false;
        if (positionCounter == scramblePeriod) positionCounter = 0;
    }
    return true;
}

// An empty slot also counts as unset, because the loop finds no nonzero byte.
bool isUnsetSlot(const std::string& slot) {
    for (char c : slot)
        if (c != '\0') return false;
    return true;
}

std::string plainPassword(const std::string& slot) {
    if (isUnsetSlot(slot)) return "";
    std::string plain = UnscramblePassword(slot);
    while (!plain.empty() && plain.back() == ' ') plain.pop_back();
    return plain;
}
