/*
 * Turns a port prefix and number into a host device path and drives that device as a raw,
 * non-blocking terminal. A lookup tries the explicit entries first and then the fixed ranges,
 * under one lock that also covers the optional host device list. Open gives up that lock before it
 * touches the device, and Configure then sets up the line. Reads wait in poll on both the port and
 * an eventfd; Interrupt makes the eventfd readable, which ends the wait, and it stays so until
 * ClearInterrupt.
 */
#include "platform/serial_port.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

#include "platform/text.h"

namespace plat {
namespace {

// A run of port numbers mapped to host devices counted from 0: with first 20, port 23 is device 3,
// "/dev/ttyACM3".
struct Range {
    int32_t first; // the port number of device 0
    int32_t count;
    const char* stem;
};
// The ranges join without overlap from 1 to 39; other numbers have no mapping.
constexpr Range kRanges[] = {
    {1, 9, "/dev/ttyS"}, {10, 10, "/dev/ttyUSB"}, {20, 10, "/dev/ttyACM"}, {30, 10, "/dev/rfcomm"}};

std::mutex g_entriesLock;
std::vector<SerialPortEntry> g_entries;           // guarded by g_entriesLock
const SerialHostDevices* g_hostDevices = nullptr; // guarded by g_entriesLock; null: /dev

bool IsCharacterDevice(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

// Called with g_entriesLock held.
bool HostHas(const std::string& mappedPath)
{
    return g_hostDevices ? g_hostDevices->Has(mappedPath) : IsCharacterDevice(mappedPath);
}

// Null and empty both mean "COM", and upper case lets entries and lookups match whatever case the
// caller used.
std::wstring NormalPrefix(const wchar_t* prefix)
{
    return ToUpperWide(prefix && *prefix ? std::wstring_view(prefix) : std::wstring_view(L"COM"));
}

std::string MappedPath(const std::wstring& prefix, int32_t number)
{
    if (prefix != L"COM")
        return {};
    for (const Range& range : kRanges) {
        const int32_t index = number - range.first;
        if (index >= 0 && index < range.count)
            return range.stem + std::to_string(index);
    }
    return {};
}

// The device of a port: its entry's, else the mapping's; with mappedOnHost, a mapped device
// the host lacks is none. Called with g_entriesLock held.
std::string PortPath(const wchar_t* prefix, int32_t number, bool mappedOnHost)
{
    // An entry's path is returned without asking the host list, even with mappedOnHost set.
    const std::wstring normal = NormalPrefix(prefix);
    for (const SerialPortEntry& entry : g_entries)
        if (entry.prefix == normal && entry.number == number)
            return entry.hostPath;
    std::string path = MappedPath(normal, number);
    return !path.empty() && mappedOnHost && !HostHas(path) ? std::string() : path;
}

// B0 stands for a rate outside the table. As a terminal speed it means hang up, so callers test
// for it before setting one.
speed_t SpeedCode(uint32_t baudRate)
{
    switch (baudRate) {
    case 1200:
        return B1200;
    case 2400:
        return B2400;
    case 4800:
        return B4800;
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 115200:
        return B115200;
    default:
        return B0;
    }
}

} // namespace

std::wstring SerialPortName(const wchar_t* prefix, int32_t number)
{
    return std::wstring(prefix && *prefix ? prefix : L"COM") + std::to_wstring(number) + L":";
}

std::string SerialPortHostPath(const wchar_t* prefix, int32_t number)
{
    // The false skips the host check, so a mapped path is returned even when no such device is
    // present.
    std::lock_guard lock(g_entriesLock);
    return PortPath(prefix, number, false);
}

void SetSerialPortHostPath(const std::wstring& prefix, int32_t number, const std::string& hostPath)
{
    const std::wstring normal = NormalPrefix(prefix.c_str());
    std::lock_guard lock(g_entriesLock);
    // Removing first keeps one entry at most per port. With an empty path that is all that
    // happens, and the port falls back to its mapping.
    std::erase_if(g_entries, [&](const SerialPortEntry& e) { return e.prefix == normal && e.number == number; });
    if (!hostPath.empty())
        g_entries.push_back({normal, number, hostPath});
}

// The list is not owned and must live until another call replaces it. The previous pointer is
// returned so that the caller can put it back.
const SerialHostDevices* SetSerialHostDevices(const SerialHostDevices* devices)
{
    std::lock_guard lock(g_entriesLock);
    return std::exchange(g_hostDevices, devices);
}

std::vector<SerialPortEntry> ListSerialPorts()
{
    std::vector<SerialPortEntry> ports;
    std::lock_guard lock(g_entriesLock);
    // Entries are checked against the file system even while a host list is installed.
    for (const SerialPortEntry& entry : g_entries)
        if (IsCharacterDevice(entry.hostPath))
            ports.push_back(entry);
    for (const Range& range : kRanges) {
        for (int32_t i = 0; i < range.count; ++i) {
            const int32_t number = range.first + i;
            // An entry replaces the mapping even while its own device is missing: the port
            // opens the entry's device, never the host's.
            const bool replaced = std::any_of(g_entries.begin(), g_entries.end(), [&](const SerialPortEntry& e) {
                return e.prefix == L"COM" && e.number == number;
            });
            const std::string path = MappedPath(L"COM", number);
            if (!replaced && HostHas(path))
                ports.push_back({L"COM", number, path});
        }
    }
    // Numbers are compared as numbers, so COM2 comes before COM10.
    std::sort(ports.begin(), ports.end(), [](const SerialPortEntry& a, const SerialPortEntry& b) {
        return a.prefix != b.prefix ? a.prefix < b.prefix : a.number < b.number;
    });
    return ports;
}

bool SerialDevice::IsSupportedBaudRate(uint32_t baudRate)
{
    return SpeedCode(baudRate) != B0;
}

std::unique_ptr<SerialDevice> SerialDevice::Open(const wchar_t* prefix, int32_t number)
{
    std::string path;
    {
        // A port whose device the installed host list lacks has none to open.
        std::lock_guard lock(g_entriesLock);
        path = PortPath(prefix, number, true);
    }
    if (path.empty())
        return nullptr;
    // O_NONBLOCK keeps the open from waiting for a carrier and lets later reads and writes give
    // EAGAIN instead of blocking. O_NOCTTY keeps the port from becoming the process's controlling
    // terminal.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    // Filled as a test: tcgetattr fails when the path is not a terminal.
    termios tio{};
    // Unshared as on the device: a second opener fails. The lock also holds against root,
    // which the terminal's own exclusive mode does not refuse.
    if (tcgetattr(fd, &tio) != 0 || flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return nullptr;
    }
    ioctl(fd, TIOCEXCL);
    const int wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd < 0) {
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<SerialDevice>(new SerialDevice(fd, wakeFd));
}

SerialDevice::~SerialDevice()
{
    ::close(wakeFd_);
    ::close(fd_);
}

bool SerialDevice::Configure(uint32_t baudRate, bool rts)
{
    termios tio{};
    if (tcgetattr(fd_, &tio) != 0)
        return false;
    // Without raw mode the terminal would echo input, translate bytes and hold data back until a
    // line end.
    cfmakeraw(&tio);
    // CSIZE masks all the size bits, so it is cleared before CS8 goes in. The result is 8 data
    // bits, no parity and one stop bit, with no flow control.
    tio.c_cflag &= ~static_cast<tcflag_t>(CSTOPB | PARENB | CRTSCTS | CSIZE);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    const speed_t speed = SpeedCode(baudRate);
    // An unsupported rate keeps the terminal's present speed; the other settings still apply.
    if (speed != B0) {
        cfsetispeed(&tio, speed);
        cfsetospeed(&tio, speed);
    }
    if (tcsetattr(fd_, TCSANOW, &tio) != 0)
        return false;
    // A pseudo-terminal has no modem lines and refuses these; that is no failure.
    int line = TIOCM_RTS;
    ioctl(fd_, rts ? TIOCMBIS : TIOCMBIC, &line);
    line = TIOCM_DTR;
    ioctl(fd_, TIOCMBIC, &line);
    return true;
}

uint32_t SerialDevice::BaudRate() const
{
    termios tio{};
    if (tcgetattr(fd_, &tio) != 0)
        return 0;
    switch (cfgetispeed(&tio)) {
    case B1200:
        return 1200;
    case B2400:
        return 2400;
    case B4800:
        return 4800;
    case B9600:
        return 9600;
    case B19200:
        return 19200;
    case B38400:
        return 38400;
    case B57600:
        return 57600;
    case B115200:
        return 115200;
    default:
        return 0;
    }
}

// Gives 1 for data to read, 0 for a timeout or an interrupt and -1 for a failure.
int SerialDevice::Poll(uint32_t milliseconds)
{
    pollfd fds[2] = {{fd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    // poll takes a negative timeout as no limit, so 0xFFFFFFFF waits until data, an interrupt or
    // an error.
    const int timeout = milliseconds > 0x7FFFFFFFu ? -1 : static_cast<int>(milliseconds);
    for (;;) {
        const int n = ::poll(fds, 2, timeout);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        // The wake descriptor is tested first, so a pending interrupt wins over waiting data.
        if (n == 0 || (fds[1].revents & POLLIN))
            return 0;
        // Tested before the failure return, so bytes that came in ahead of a hang-up can still be
        // read.
        if (fds[0].revents & POLLIN)
            return 1;
        return -1; // hang-up or error without data
    }
}

int32_t SerialDevice::Read(void* buffer, size_t size)
{
    const int ready = Poll(readTimeout_);
    if (ready <= 0)
        return ready;
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno == EAGAIN ? 0 : -1;
        return static_cast<int32_t>(n);
    }
}

int32_t SerialDevice::Write(const void* bytes, size_t count)
{
    size_t done = 0;
    while (done < count) {
        const ssize_t n = ::write(fd_, static_cast<const char*>(bytes) + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        // The output buffer is full: wait up to a second for room, then give up with the count so
        // far. If 60 of 100 bytes went out, the result is 60.
        if (n < 0 && errno == EAGAIN) {
            pollfd out{fd_, POLLOUT, 0};
            if (::poll(&out, 1, 1000) <= 0)
                break;
            continue;
        }
        // An error after some bytes were sent reports those bytes; -1 means that none went out.
        if (n <= 0)
            return done > 0 ? static_cast<int32_t>(done) : -1;
        done += static_cast<size_t>(n);
    }
    return static_cast<int32_t>(done);
}

bool SerialDevice::WaitForData(uint32_t milliseconds)
{
    return Poll(milliseconds) == 1;
}

void SerialDevice::Interrupt()
{
    // An eventfd takes 8-byte writes and adds them to its counter, so an interrupt sent before the
    // wait begins still ends it.
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(wakeFd_, &one, sizeof one);
}

void SerialDevice::ClearInterrupt()
{
    // One read resets the counter to 0 however many interrupts were sent; with none pending it
    // returns at once.
    uint64_t value = 0;
    [[maybe_unused]] const ssize_t n = ::read(wakeFd_, &value, sizeof value);
}

} // namespace plat
