#pragma once
// A GPS receiver on a pseudo-terminal for a script run: the sentences of a recording written to
// the terminal in a loop, one fix (a GGA and what follows it) a second, as a receiver sends them.
// The run's program opens the terminal's device as its serial port (navi-script --serial-port),
// so its position comes from a receiver and not from the GPS simulation.
#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace scriptrun {

class GpsTerminal {
public:
    explicit GpsTerminal(const std::string& recording) : fixes_(SplitFixes(recording))
    {
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0 || !ptsname(master_))
            return;
        device_ = ptsname(master_);
        // Raw from the start: before the program configures its port, the line discipline would
        // turn the sentences' CR into LF and echo them back.
        termios tio{};
        if (tcgetattr(master_, &tio) == 0) {
            cfmakeraw(&tio);
            tcsetattr(master_, TCSANOW, &tio);
        }
        // Held open, so that the terminal does not hang up when the program closes its port.
        slave_ = open(device_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (slave_ < 0 || fixes_.empty()) {
            device_.clear();
            return;
        }
        writer_ = std::thread([this] { Feed(); });
    }
    ~GpsTerminal()
    {
        {
            std::lock_guard lock(lock_);
            stop_ = true;
        }
        wake_.notify_all();
        if (writer_.joinable())
            writer_.join();
        if (slave_ >= 0)
            close(slave_);
        if (master_ >= 0)
            close(master_);
    }
    GpsTerminal(const GpsTerminal&) = delete;
    GpsTerminal& operator=(const GpsTerminal&) = delete;

    // The terminal's device; empty when none could be made or the recording holds no fix.
    const std::string& Device() const { return device_; }

private:
    using Fix = std::vector<std::string>; // its sentences, each with its line end

    static std::vector<Fix> SplitFixes(const std::string& recording)
    {
        std::vector<Fix> fixes;
        size_t at = recording.find('$');
        while (at != std::string::npos) {
            const size_t next = recording.find('$', at + 1);
            std::string sentence = recording.substr(at, next == std::string::npos ? std::string::npos : next - at);
            if (sentence.rfind("$GPGGA", 0) == 0 || fixes.empty())
                fixes.emplace_back();
            fixes.back().push_back(std::move(sentence));
            at = next;
        }
        return fixes;
    }

    void Feed()
    {
        std::unique_lock lock(lock_);
        for (size_t i = 0; !stop_; i = (i + 1) % fixes_.size()) {
            // The sentences spread over the second as a receiver sends them: the program's read
            // gives up after its time-out without a byte and reopens the port, so a silent second
            // would cost the fix.
            const auto gap = std::chrono::milliseconds(1000) / fixes_[i].size();
            for (const std::string& sentence : fixes_[i]) {
                // What the program sends is dropped: nobody reads it.
                char drain[256];
                while (read(master_, drain, sizeof drain) > 0) {
                }
                [[maybe_unused]] const ssize_t written = write(master_, sentence.data(), sentence.size());
                if (wake_.wait_for(lock, gap, [this] { return stop_; }))
                    return;
            }
        }
    }

    std::vector<Fix> fixes_;
    int master_ = -1;
    int slave_ = -1;
    std::string device_;
    std::mutex lock_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::thread writer_;
};

} // namespace scriptrun
