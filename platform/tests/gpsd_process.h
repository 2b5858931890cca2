/*
 * Picks a free loopback port, spawns the daemon on it, lets the test poll until a connection
 * succeeds, and stops and reaps the child in the destructor. Ask Started() before
 * WaitUntilListening(): the constructor reports no error itself, and without a daemon the wait
 * runs its full ten seconds.
 */
#pragma once
// A gpsd daemon for tests, started in the foreground on one device with its own loopback port
// and control socket (what gpsfake does), and ended by its process id.
#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <netinet/in.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

// Binds with port 0, which makes the kernel choose a free port, then reads the choice back with
// getsockname. Returns 0 when either call fails. The socket is closed on return, so the number is
// not held for the caller.
inline uint16_t FreeLoopbackPort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    uint16_t port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

inline bool AcceptsConnections(uint16_t port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return ok;
}

// gpsd in the foreground on one device, ended by its process id.
class GpsdProcess {
public:
    GpsdProcess(const std::string& device, const std::string& controlSocket) : port_(FreeLoopbackPort())
    {
        const std::string port = std::to_string(port_);
        // The entries point into port and the two parameters, which outlive the spawn call; the
        // list must end with nullptr.
        const char* argv[] = {"gpsd",         "-N",   "-n", "-b", "-S", port.c_str(), "-F", controlSocket.c_str(),
                              device.c_str(), nullptr};
        for (const char* program : {"/usr/sbin/gpsd", "/usr/bin/gpsd"}) {
            if (access(program, X_OK) == 0 &&
                posix_spawn(&pid_, program, nullptr, nullptr, const_cast<char* const*>(argv), environ) == 0)
                break;
            // A failed posix_spawn leaves the pid unspecified, so it is set back to the value that
            // means no child.
            pid_ = -1;
        }
    }
    ~GpsdProcess()
    {
        // Needed before kill: a pid of -1 addresses every process the user may signal, and 0 the
        // test's own process group.
        if (pid_ <= 0)
            return;
        kill(pid_, SIGTERM);
        // Up to 50 polls 100 ms apart, about five seconds for an orderly exit. WNOHANG gives 0
        // while the child still runs; getting the pid back means it is reaped.
        for (int i = 0; i < 50; ++i) {
            if (waitpid(pid_, nullptr, WNOHANG) == pid_)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        // SIGKILL cannot be caught or ignored, so the blocking wait that follows comes to an end.
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    bool Started() const { return pid_ > 0 && port_ != 0; }
    bool WaitUntilListening()
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end) {
            if (AcceptsConnections(port_))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    uint16_t Port() const { return port_; }

private:
    uint16_t port_;
    pid_t pid_ = -1;
};
