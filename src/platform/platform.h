// The operations every screen uses: console, keyboard, clock, sound,
// printer, random and program start. Procedures reach the world only
// through one Platform.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/device.h"
#include "platform/fault.h"
#include "platform/keyboard.h"
#include "platform/printer.h"

class Platform {
public:
    // One clock tick, 18.2 to the second.
    static constexpr double kTickSeconds = 1 / 18.2;

    Platform(Device& device, Clock& clock, PrinterSink& printerSink);

    FaultRule faults;
    Console console{faults};
    Keyboard keyboard;
    Printer printer;
    Device& device;
    Clock& clock;

    // Screen
    void moveCursor(double row, double column) { console.moveCursor(row, column); }
    void setColor(double fg, double bg) { console.setColor(fg, bg); }
    void setColor(double fg, double bg, double border) { console.setColor(fg, bg, border); }
    void clearScreen() { console.clearScreen(); }
    void setPrintWindow(double top, double bottom) { console.setPrintWindow(top, bottom); }
    void printText(std::string_view text, bool endLine = false) { console.printText(text, endLine); }
    void printStored(std::string_view text, bool endLine = false) { console.printStored(text, endLine); }
    void printNumber(float value, bool endLine = false) { console.printNumber(value, endLine); }
    void printUsing(std::string_view mask, float value, bool endLine = false) { console.printUsing(mask, value, endLine); }
    void tabTo(double column) { console.tabTo(column); }

    // Keyboard
    std::string pollKey();
    std::string waitKey();
    // One whole key: a character, or an extended key's two codes together.
    // For screens where nothing changes while they wait.
    std::string waitWholeKey();
    // Waits until a key is buffered or `seconds` pass, without taking it;
    // true when a key waits. This is how a countdown waits between redraws.
    bool awaitKey(double seconds);
    std::string inputLine(std::string_view prompt);
    float inputNumber(std::string_view prompt);

    // Clock
    float clockSeconds() const { return secondsSinceMidnight(clock.now()); }
    std::string dateText() const { return formatDate(clock.now()); }
    std::string timeText() const { return formatTime(clock.now()); }
    double monotonicSeconds() const { return clock.monotonicSeconds(); }
    void sleepSeconds(double seconds);
    // A pause that a key cuts short; that key, and any typed before it,
    // are used up by the pause, so the next read waits for a new key.
    // True when Escape was among them: a pause never swallows the way out.
    bool pauseSeconds(double seconds);

    // Sound
    void beep();
    void tone(int frequency, int ticks);

    // Random
    void seedRandom(float seed);
    float randomFraction();

    // System
    void runProgram(const std::string& path, const std::vector<std::string>& arguments = {});
    void deleteFile(const std::string& name);

    // Shows the console now, unless it is unchanged since it was last
    // shown; the waiting operations do it themselves.
    void present();

private:
    std::string readEntry(std::string_view prompt);

    std::mt19937 random_;
    std::uint64_t presented_ = ~std::uint64_t{0};
};
