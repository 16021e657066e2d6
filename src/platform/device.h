// What the platform needs of the world outside the model: somewhere to show
// the console, keys, sound, and a way to hand over to another program. The
// terminal provides it for real; tests provide a scripted one.
#pragma once

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/keyboard.h"

class Device {
public:
    virtual ~Device() = default;

    // Shows the console as it stands. Called just before the program waits.
    virtual void present(const Console& console) = 0;

    // Blocks until at least one key waits in `keys` or `seconds` have
    // passed; a negative limit waits for a key however long it takes.
    virtual void awaitKey(Keyboard& keys, double seconds) = 0;

    virtual void beep() = 0;
    virtual void tone(int frequency, int ticks) = 0;

    // Replaces this program by another, started with `arguments` after its
    // name; returns only when that failed.
    virtual void runProgram(const std::string& path, const std::vector<std::string>& arguments) = 0;
};
