// Printer output to a file or a spooler. The file is opened on the first
// byte printed, so a run that prints nothing leaves nothing behind.
#include "platform/terminal/printer_file.h"
#include "platform/whole_io.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

FilePrinter::FilePrinter() {
    const char* setting = std::getenv("CERTPREP_PRINTER");
    target_ = (setting && *setting) ? setting : "printer.prn";
}

FilePrinter::~FilePrinter() {
    finish();
    if (fd_ >= 0) ::close(fd_);
}

bool FilePrinter::open() {
    if (fd_ >= 0 || pipe_) return true;
    if (target_[0] == '|') {
        // The spooler command is the operator's own setting: running it is the job.
        pipe_ = popen(target_.c_str() + 1, "we");
        if (!pipe_) {
            problem_ = "printer: cannot start spooler " + target_.substr(1) + ": " + std::strerror(errno);
            return false;
        }
        return true;
    }
    fd_ = ::open(target_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        problem_ = "printer: cannot open " + target_ + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool FilePrinter::send(std::string_view bytes) {
    if (!open()) return false;
    if (pipe_) {
        if (std::fwrite(bytes.data(), 1, bytes.size(), pipe_) != bytes.size() || std::fflush(pipe_) != 0) {
            problem_ = "printer: spooler " + target_.substr(1) + " refused output: " + std::strerror(errno);
            return false;
        }
        return true;
    }
    if (writeAll(fd_, bytes) == bytes.size()) return true;
    problem_ = "printer: cannot write " + target_ + ": " + (errno != 0 ? std::strerror(errno) : "nothing written");
    return false;
}

bool FilePrinter::finish() {
    if (!pipe_) return true;
    int status = pclose(pipe_);
    pipe_ = nullptr;
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        problem_ = "printer: spooler " + target_.substr(1) + " failed";
        return false;
    }
    return true;
}
