// Keyboard reads, entries, pauses, sound, random and program start on top
// of the console model and a Device.
#include "platform/platform.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/entry.h"

Platform::Platform(Device& dev, Clock& clk, PrinterSink& printerSink)
    : printer(printerSink, faults), device(dev), clock(clk) {}

void Platform::present() {
    for (int n = console.takeBeeps(); n > 0; --n) device.beep();
    // A screen already shown is not sent again: a poll followed by a wait
    // costs one update, not two.
    if (presented_ == console.version()) return;
    presented_ = console.version();
    device.present(console);
}

std::string Platform::pollKey() {
    if (keyboard.empty()) {
        // A screen that polls in a loop shows what it drew and then rests
        // for one clock tick, so the loop never spins the processor.
        present();
        device.awaitKey(keyboard, kTickSeconds);
    }
    return keyboard.poll();
}

std::string Platform::waitKey() {
    while (keyboard.empty()) {
        present();
        device.awaitKey(keyboard, -1);
    }
    return std::string(1, keyboard.take());
}

std::string Platform::waitWholeKey() {
    std::string k = waitKey();
    if (k[0] == '\0') k += waitKey();
    return k;
}

bool Platform::awaitKey(double seconds) {
    if (keyboard.empty()) {
        present();
        device.awaitKey(keyboard, seconds < 0 ? 0 : seconds);
    }
    return !keyboard.empty();
}

void Platform::sleepSeconds(double seconds) {
    // A key ends the pause and stays in the buffer for the next read.
    double end = monotonicSeconds() + seconds;
    while (keyboard.empty()) {
        double left = end - monotonicSeconds();
        if (left <= 0) break;
        present();
        device.awaitKey(keyboard, left);
    }
}

bool Platform::pauseSeconds(double seconds) {
    // Every wait of the pause reads all the keys the terminal holds, so
    // what the buffer has now is everything typed during it.
    sleepSeconds(seconds);
    bool escaped = false;
    for (std::string k = keyboard.poll(); !k.empty(); k = keyboard.poll())
        escaped = escaped || k == std::string(1, key::kEscape);
    return escaped;
}

std::string Platform::readEntry(std::string_view prompt) {
    constexpr size_t kLongestEntry = 255;
    console.printText(prompt);
    std::string entry;
    // Where each typed character was echoed, and how often the window had
    // scrolled by then: a long entry on the window's bottom row moves the
    // characters before the wrap up a row.
    struct Place {
        int row, column;
        std::uint64_t scrolls;
    };
    std::vector<Place> places;
    auto eraseLast = [&] {
        entry.pop_back();
        Place p = places.back();
        places.pop_back();
        long moved = static_cast<long>(console.scrolls() - p.scrolls);
        if (moved > 0 && p.row >= console.windowTop() && p.row <= console.windowBottom()) {
            if (p.row - moved < console.windowTop()) {
                // Scrolled out of the window: nothing left to erase.
                console.placeCursor(console.windowTop(), p.column);
                return;
            }
            p.row -= static_cast<int>(moved);
        }
        console.eraseAt(p.row, p.column);
    };
    for (;;) {
        std::string k = waitKey();
        char c = k[0];
        if (c == '\0') {
            waitKey();  // an extended key has no place in an entry
            continue;
        }
        if (c == key::kEnter) break;
        if (c == key::kBackspace) {
            if (!entry.empty()) eraseLast();
            continue;
        }
        if (c == key::kEscape) {
            // Escape wipes what was typed, as the entry line of old did.
            while (!entry.empty()) eraseLast();
            continue;
        }
        if (static_cast<unsigned char>(c) < 32 || entry.size() >= kLongestEntry) {
            beep();
            continue;
        }
        if (console.cursorColumn() > Console::kColumns) console.lineEnd();
        places.push_back({console.cursorRow(), console.cursorColumn(), console.scrolls()});
        console.putChar(static_cast<std::uint8_t>(c), true);
        entry += c;
    }
    console.lineEnd();
    return entry;
}

std::string Platform::inputLine(std::string_view prompt) {
    for (;;) {
        std::string entry = readEntry(prompt);
        if (auto text = parseEntryText(entry)) return *text;
        console.printText("Redo from start", true);
    }
}

float Platform::inputNumber(std::string_view prompt) {
    for (;;) {
        std::string entry = readEntry(prompt);
        if (auto value = parseEntryNumber(entry)) return *value;
        console.printText("Redo from start", true);
    }
}

void Platform::beep() { device.beep(); }

void Platform::tone(int frequency, int ticks) {
    present();
    device.tone(frequency, ticks);
}

void Platform::seedRandom(float seed) {
    std::uint32_t bits;
    std::memcpy(&bits, &seed, sizeof bits);
    random_.seed(bits);
}

float Platform::randomFraction() {
    // 24 random bits: every value is a float in [0, 1) and none rounds up to 1.
    return static_cast<float>(random_() >> 8) * (1.0f / 16777216.0f);
}

void Platform::runProgram(const std::string& path, const std::vector<std::string>& arguments) {
    present();
    device.runProgram(path, arguments);
    faults.raise("cannot start " + path);
}

void Platform::deleteFile(const std::string& name) {
    if (std::remove(name.c_str()) != 0)
        faults.raise("cannot delete " + name + ": " + std::strerror(errno));
}
