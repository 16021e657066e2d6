// The line printer: a column count and a line width of 80, fed with the
// same items as the screen and sent on as raw bytes (CR LF line ends, form
// feeds, backspaces) to a sink: a file, a spooler or, in tests, memory.
#pragma once

#include <string>
#include <string_view>

#include "platform/fault.h"

class PrinterSink {
public:
    virtual ~PrinterSink() = default;
    // Sends bytes to the printer; false when the printer refuses them.
    virtual bool send(std::string_view bytes) = 0;
    // Why the last send failed, for the fault report.
    virtual std::string problem() const { return "printer not ready"; }
    // Ends one printout. A spooler reports only now whether it took the job;
    // false (with problem()) when it did not.
    virtual bool endJob() { return true; }
};

class MemoryPrinter : public PrinterSink {
public:
    bool send(std::string_view bytes) override {
        if (offline) return false;
        bytes_ += bytes;
        return true;
    }
    const std::string& bytes() const { return bytes_; }
    void clear() { bytes_.clear(); }
    bool offline = false;

private:
    std::string bytes_;
};

class Printer {
public:
    static constexpr int kWidth = 80;

    Printer(PrinterSink& sink, const FaultRule& faults) : sink_(&sink), faults_(faults) {}

    void printText(std::string_view text, bool endLine = false);
    void printNumber(float value, bool endLine = false);
    void printUsing(std::string_view mask, float value, bool endLine = false);
    void tabTo(double column);
    void lineEnd();
    // Hands the printout to the printer; a refused job is the printer fault.
    // False when the job failed and the fault was skipped.
    bool endJob();
    std::string problem() const { return sink_->problem(); }

    int column() const { return column_; }
    void setSink(PrinterSink& sink) { sink_ = &sink; }

    // Everything sent since the last startRecording, for the PDF of a written test.
    void startRecording() { recording_ = true; recorded_.clear(); }
    std::string stopRecording() { recording_ = false; return std::move(recorded_); }

private:
    // The bytes of one operation go out together; a refused send is the
    // printer fault, and the whole operation is then dropped.
    struct Pending {
        std::string bytes;
        int column;
    };
    Pending start() const { return {std::string(), column_}; }
    void emit(const Pending& p);
    static void layout(Pending& p, std::string_view chars);
    static void advance(Pending& p, unsigned char c);
    static void newLine(Pending& p) { p.bytes += "\r\n"; p.column = 1; }

    PrinterSink* sink_;
    const FaultRule& faults_;
    int column_ = 1;
    bool recording_ = false;
    std::string recorded_;
};
