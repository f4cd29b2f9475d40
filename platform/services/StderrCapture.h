#pragma once
#include <string>

namespace plat {

// Catches what a library prints straight to standard error (a decoder's warnings) while it
// works, so that the caller logs it as one line of its own instead. Standard error is sent to
// an anonymous file from construction until text() or destruction. Main thread only; what
// other threads print meanwhile is caught too, so keep the span short.
class StderrCapture {
public:
    StderrCapture();
    ~StderrCapture();
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // Ends the capture: what was printed, each line once, joined with "; " and cut to a few
    // hundred bytes; empty when nothing was (or the capture could not start).
    [[nodiscard]] std::string text();

private:
    void restore();

    int saved_ = -1;
    int file_ = -1;
};

}  // namespace plat
