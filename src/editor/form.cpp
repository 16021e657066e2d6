// Field editing and the form loop.
#include "editor/form.h"

#include <algorithm>

#include "editor/editor.h"
#include "editor/screen.h"
#include "platform/text.h"

namespace {

constexpr int kShiftTab = 15;
constexpr int kF2 = key::kF1 + 1;

bool printable(unsigned char c) { return c >= 32 && c != 127; }

void drawField(Platform& io, const FormField& f, bool active) {
    UseColor(io, active ? look::kActiveField : look::kField);
    PutText(io, f.row, f.column, f.field.text, static_cast<int>(f.field.width));
}

}  // namespace

std::string fieldText(const std::string& stored) {
    std::string out = stored;
    while (!out.empty() && (out.back() == ' ' || out.back() == '\0')) out.pop_back();
    std::replace(out.begin(), out.end(), '\0', ' ');
    return out;
}

TextField::Result TextField::apply(const std::string& key) {
    cursor = std::min(cursor, text.size());
    if (key.size() == 2 && key[0] == '\0') {
        switch (key[1]) {
            case key::kLeft:
                if (cursor == 0) return Result::Refused;
                --cursor;
                return Result::Moved;
            case key::kRight:
                if (cursor >= text.size()) return Result::Refused;
                ++cursor;
                return Result::Moved;
            case key::kHome: cursor = 0; return Result::Moved;
            case key::kEnd: cursor = text.size(); return Result::Moved;
            case key::kDelete:
                if (cursor >= text.size()) return Result::Refused;
                text.erase(cursor, 1);
                return Result::Changed;
            default: return Result::NotMine;
        }
    }
    auto c = static_cast<unsigned char>(key[0]);
    if (c == key::kBackspace) {
        if (width == 1 && !text.empty()) cursor = 1;
        if (cursor == 0) return Result::Refused;
        text.erase(--cursor, 1);
        return Result::Changed;
    }
    if (!printable(c)) return Result::NotMine;
    if (upperCase) c = static_cast<unsigned char>(upperCased(static_cast<char>(c)));
    if (accepts && !accepts(c)) return Result::Refused;
    if (width == 1) {
        // A one-letter field takes the new letter in place of the old.
        text.assign(1, static_cast<char>(c));
        cursor = 0;
        return Result::Changed;
    }
    if (text.size() >= width) return Result::Refused;
    text.insert(cursor++, 1, static_cast<char>(c));
    return Result::Changed;
}

FormEnd RunForm(Editor& ed, Form& form) {
    auto& io = ed.io;
    const int last = static_cast<int>(form.fields.size()) - 1;
    for (;;) {
        form.active = std::clamp(form.active, 0, last);
        for (int k = 0; k <= last; ++k) drawField(io, form.fields[k], k == form.active);
        DrawMessage(ed);
        FormField& f = form.fields[form.active];
        f.field.cursor = std::min(f.field.cursor, f.field.text.size());
        io.moveCursor(f.row, f.column + static_cast<int>(std::min(f.field.cursor, f.field.width - 1)));
        UseColor(io, look::kScreen);

        std::string k = io.waitWholeKey();
        ed.message.clear();
        TextField::Result r = f.field.apply(k);
        if (r == TextField::Result::Refused) io.beep();
        if (r != TextField::Result::NotMine) continue;

        // Going to another field keeps the cursor's column where it can,
        // so the question's three lines edit like one block of text.
        if (k == "\t") {
            form.active = form.active == last ? 0 : form.active + 1;
        } else if (IsExtended(k, kShiftTab)) {
            form.active = form.active == 0 ? last : form.active - 1;
        } else if (IsExtended(k, key::kDown)) {
            form.active = std::min(last, form.active + 1);
        } else if (IsExtended(k, key::kUp)) {
            form.active = std::max(0, form.active - 1);
        } else if (k[0] == key::kEnter) {
            if (form.active == last) return FormEnd::Save;
            ++form.active;
        } else if (IsExtended(k, kF2)) {
            return FormEnd::Save;
        } else if (k[0] == key::kEscape) {
            return FormEnd::Cancel;
        } else {
            io.beep();
            continue;
        }
        form.fields[form.active].field.cursor = f.field.cursor;
    }
}
