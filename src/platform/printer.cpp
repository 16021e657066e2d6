// Printer items: placement against the printer's column count, the
// automatic line end after the 80th printable character, and tabs. Each
// operation is laid out first and sent whole, so a refused send leaves the
// column count where it stood.
#include "platform/printer.h"

#include "platform/format.h"
#include "platform/rounding.h"

void Printer::advance(Pending& p, unsigned char c) {
    p.bytes += static_cast<char>(c);
    if (c == 13) {
        p.column = 1;
    } else if (c == 8) {
        if (p.column > 1) --p.column;
    } else if (c >= 32) {
        if (++p.column > kWidth) newLine(p);
    }
}

void Printer::layout(Pending& p, std::string_view chars) {
    for (char c : chars) advance(p, static_cast<unsigned char>(c));
}

void Printer::emit(const Pending& p) {
    if (!p.bytes.empty() && !sink_->send(p.bytes)) return faults_.raise(sink_->problem());
    column_ = p.column;
    if (recording_) recorded_ += p.bytes;
}

void Printer::printText(std::string_view text, bool endLine) {
    Pending p = start();
    int size = static_cast<int>(text.size());
    if (size > kWidth + 1 - p.column && p.column != 1 && size <= kWidth) newLine(p);
    layout(p, text);
    if (endLine) newLine(p);
    emit(p);
}

void Printer::printNumber(float value, bool endLine) { printText(formatNumber(value), endLine); }

void Printer::printUsing(std::string_view mask, float value, bool endLine) {
    Pending p = start();
    layout(p, formatUsing(mask, value));
    if (endLine) newLine(p);
    emit(p);
}

void Printer::tabTo(double column) {
    long n = toWhole(column);
    if (n < 1) n = 1;
    if (n > kWidth) n = (n - 1) % kWidth + 1;
    Pending p = start();
    if (p.column > n) newLine(p);
    while (p.column < n) advance(p, ' ');
    emit(p);
}

void Printer::lineEnd() {
    Pending p = start();
    newLine(p);
    emit(p);
}

bool Printer::endJob() {
    if (sink_->endJob()) return true;
    faults_.raise(sink_->problem());
    return false;
}
