// The keyboard buffer. Keys wait here in the order typed and every read
// takes the oldest. Only a pause that a key may cut short empties it. An
// extended key is two bytes, 0 and its scan code, and always arrives whole.
#pragma once

#include <deque>
#include <string>
#include <string_view>

namespace key {
constexpr char kEnter = 13;
constexpr char kEscape = 27;
constexpr char kBackspace = 8;
constexpr int kUp = 72, kDown = 80, kLeft = 75, kRight = 77;
constexpr int kHome = 71, kEnd = 79, kPageUp = 73, kPageDown = 81, kInsert = 82, kDelete = 83;
constexpr int kF1 = 59;  // F1 to F10 are 59 to 68
inline std::string extended(int scan) { return std::string{'\0', static_cast<char>(scan)}; }
}  // namespace key

class Keyboard {
public:
    void push(std::string_view bytes) { buffer_.insert(buffer_.end(), bytes.begin(), bytes.end()); }
    void pushExtended(int scan) { push(key::extended(scan)); }
    bool empty() const { return buffer_.empty(); }
    void clear() { buffer_.clear(); }
    size_t size() const { return buffer_.size(); }

    // The next key: "" when none waits, two characters for an extended key.
    std::string poll() {
        if (buffer_.empty()) return "";
        std::string out(1, buffer_.front());
        buffer_.pop_front();
        if (out[0] == '\0' && !buffer_.empty()) {
            out += buffer_.front();
            buffer_.pop_front();
        }
        return out;
    }

    // One character: an extended key takes two reads.
    char take() {
        char c = buffer_.front();
        buffer_.pop_front();
        return c;
    }

private:
    std::deque<char> buffer_;
};
