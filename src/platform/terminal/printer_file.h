// The printer on this platform: the raw stream is appended to a file
// (CERTPREP_PRINTER, or printer.prn in the current directory), or piped to
// a spooler command when the setting starts with "|".
#pragma once

#include <cstdio>
#include <string>

#include "platform/printer.h"

class FilePrinter : public PrinterSink {
public:
    // Reads the setting from the environment.
    FilePrinter();
    explicit FilePrinter(std::string target) : target_(std::move(target)) {}
    ~FilePrinter() override;

    bool send(std::string_view bytes) override;
    std::string problem() const override { return problem_; }
    // Ends a spooled job: the spooler gets end of input and its exit status
    // is checked. False (with problem()) when it failed.
    bool finish();
    bool endJob() override { return finish(); }
    const std::string& target() const { return target_; }

private:
    bool open();

    std::string target_;
    std::string problem_;
    int fd_ = -1;
    FILE* pipe_ = nullptr;
};
