/*
 * Keeps one instance per name through an flock on a file in the user's private folder, and passes
 * records to it over a Unix socket beside that file. Claim takes the lock; Listen then opens the
 * socket and starts a thread that accepts one connection at a time, checks the peer's user and
 * lets Serve read a record, call the handler and write back its answer. SendToInstance is the
 * other end and retries until the socket is there. The lock has to be held as long as the socket
 * is in use, because Listen deletes any socket file it finds.
 */
#include "platform/instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/clock.h"
#include "platform/debug.h"
#include "platform/thread.h"

namespace plat {

namespace {

// Blanks and separators make no file name of ours.
std::string FileStem(const std::string& name)
{
    // Works byte by byte, so "My App.1" becomes "My_App_1" and no slash can lead out of the
    // folder. Names that differ only in replaced characters share one lock and one socket.
    std::string stem;
    for (char c : name)
        stem += (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ? c : '_';
    return stem;
}

void Report(const std::string& text)
{
    DebugOutputA("ERROR: " + text + "\n");
}

// A folder of ours that only we may enter; a link is never followed.
bool IsPrivateFolder(const std::string& path)
{
    struct stat info {};
    // lstat looks at a link itself, which then fails S_ISDIR. The mask 077 covers the group and
    // other bits: 0700 passes, 0750 leaves 050 and is refused.
    if (lstat(path.c_str(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == getuid() && (info.st_mode & 077) == 0;
}

int OpenLockFile(const std::string& folder, const std::string& name)
{
    const std::string path = folder + "/" + FileStem(name) + ".lock";
    // O_CLOEXEC matters for the lock: a program started from here that inherited the descriptor
    // would keep the lock held after this process ended.
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        Report("InstanceLock: Cannot open " + path + ": " + std::strerror(errno));
    return fd;
}

std::string SocketPath(const std::string& folder, const std::string& name)
{
    return folder + "/" + FileStem(name) + ".sock";
}

bool FillAddress(const std::string& path, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // The terminating zero must fit too: with the 108 bytes Linux gives sun_path, 107 characters
    // is the longest path taken.
    if (path.size() >= sizeof address.sun_path) {
        Report("InstanceLock: The socket path is too long: " + path);
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// Milliseconds left, never below 0: past the deadline the unsigned difference would wrap, and poll
// takes a negative time-out as no limit.
int64_t Remaining(uint64_t deadline)
{
    const uint64_t now = GetTickCount64();
    return now >= deadline ? 0 : static_cast<int64_t>(deadline - now);
}

// Every byte before the deadline; false on time-out, end or error.
bool ReadAll(int fd, uint8_t* buffer, size_t size, uint64_t deadline)
{
    while (size > 0) {
        pollfd p{fd, POLLIN, 0};
        // One deadline covers the whole buffer, so each piece received leaves less time for the
        // rest.
        const int ready = poll(&p, 1, static_cast<int>(Remaining(deadline)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        const ssize_t got = recv(fd, buffer, size, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        buffer += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

bool WriteAll(int fd, const uint8_t* buffer, size_t size, uint64_t deadline)
{
    while (size > 0) {
        pollfd p{fd, POLLOUT, 0};
        const int ready = poll(&p, 1, static_cast<int>(Remaining(deadline)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        // MSG_NOSIGNAL turns a write to a closed peer into an error; otherwise SIGPIPE would by
        // default end the process.
        const ssize_t put = send(fd, buffer, size, MSG_NOSIGNAL);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        buffer += put;
        size -= static_cast<size_t>(put);
    }
    return true;
}

// Lowest byte first whatever the host's byte order: 0x12345678 goes out as 78 56 34 12, and GetU32
// puts it together again.
void PutU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

uint32_t GetU32(const uint8_t* in)
{
    return static_cast<uint32_t>(in[0]) | static_cast<uint32_t>(in[1]) << 8 | static_cast<uint32_t>(in[2]) << 16 |
           static_cast<uint32_t>(in[3]) << 24;
}

// The kernel supplies the peer's user id, not the peer itself. Both ends ask: the listener before
// it reads, the sender before it writes.
bool PeerIsUs(int fd)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == getuid();
}

} // namespace

std::optional<std::string> InstanceFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string folder;
    if (runtime && runtime[0] == '/')
        folder = std::string(runtime) + "/orvanta";
    else
        folder = "/tmp/orvanta-" + std::to_string(getuid());
    // An existing folder is no error here; the check below judges new and old alike, since in /tmp
    // another user may have made the name first.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        Report("InstanceFolder: Cannot make " + folder + ": " + std::strerror(errno));
        return std::nullopt;
    }
    if (!IsPrivateFolder(folder)) {
        Report("InstanceFolder: " + folder + " is not a folder of this user's alone.");
        return std::nullopt;
    }
    return folder;
}

bool IsInstanceRunning(const std::string& name)
{
    const auto folder = InstanceFolder();
    if (!folder)
        return false;
    const int fd = OpenLockFile(*folder, name);
    if (fd < 0)
        return false;
    // flock locks belong to the open file: this test meets this process's own lock too.
    const bool held = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(fd);
    return held;
}

std::unique_ptr<InstanceLock> InstanceLock::Claim(const std::string& name, bool* heldElsewhere)
{
    // Cleared first, so that after a null result true means a held lock and false means an error.
    if (heldElsewhere)
        *heldElsewhere = false;
    const auto folder = InstanceFolder();
    if (!folder)
        return nullptr;
    const int fd = OpenLockFile(*folder, name);
    if (fd < 0)
        return nullptr;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK && heldElsewhere)
            *heldElsewhere = true;
        else if (errno != EWOULDBLOCK)
            Report(std::string("InstanceLock: flock failed: ") + std::strerror(errno));
        close(fd);
        return nullptr;
    }
    return std::unique_ptr<InstanceLock>(new InstanceLock(fd, SocketPath(*folder, name)));
}

InstanceLock::InstanceLock(int lockFd, std::string socketPath) : m_lockFd(lockFd), m_socketPath(std::move(socketPath))
{}

InstanceLock::~InstanceLock()
{
    // The socket goes while the lock is still held. Were the lock released first, a new instance
    // could claim it and this unlink would then delete its fresh socket.
    StopListening();
    close(m_lockFd); // releases the lock
}

// The handler runs on the listener thread, so it must not call StopListening: that thread would be
// joining itself.
bool InstanceLock::Listen(Handler handler, uint32_t readTimeoutMs)
{
    if (m_thread)
        return false;
    sockaddr_un address;
    if (!FillAddress(m_socketPath, address))
        return false;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // A socket left by an instance that died: the lock is ours, so nobody listens on it.
    unlink(m_socketPath.c_str());
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 4) != 0) {
        Report("InstanceLock: Cannot listen on " + m_socketPath + ": " + std::strerror(errno));
        close(fd);
        return false;
    }
    // The listener thread reads these members without a lock, so they are set before it starts.
    // m_stop is reset because an earlier StopListening leaves it true.
    m_listenFd = fd;
    m_handler = std::move(handler);
    m_readTimeoutMs = readTimeoutMs;
    m_stop = false;
    m_thread = Thread::Start([this] { return RunListener(); });
    if (!m_thread) {
        close(m_listenFd);
        m_listenFd = -1;
        unlink(m_socketPath.c_str());
        return false;
    }
    return true;
}

void InstanceLock::StopListening()
{
    if (!m_thread)
        return;
    m_stop = true;
    m_thread->Join();
    m_thread.reset();
    close(m_listenFd);
    m_listenFd = -1;
    unlink(m_socketPath.c_str());
}

uint32_t InstanceLock::RunListener()
{
    // Wakes every slice to see the stop flag.
    constexpr int kSliceMs = 50;
    while (!m_stop) {
        pollfd p{m_listenFd, POLLIN, 0};
        const int ready = poll(&p, 1, kSliceMs);
        // A time-out and a poll error both lead back to the stop test, so StopListening waits
        // about 50 ms at most, plus the connection being served.
        if (ready <= 0)
            continue;
        const int connection = accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        if (PeerIsUs(connection))
            Serve(connection);
        close(connection);
    }
    return 0;
}

void InstanceLock::Serve(int connection)
{
    const uint64_t deadline = GetTickCount64() + m_readTimeoutMs;
    InstanceRecord record;
    if (!ReadInstanceRecord([&](uint8_t* buffer, size_t size) { return ReadAll(connection, buffer, size, deadline); },
                            record))
        return;
    const int32_t answer = m_handler ? m_handler(record) : 0;
    std::vector<uint8_t> out;
    PutU32(out, static_cast<uint32_t>(answer));
    // The answer gets a time limit of its own, counted from the handler's return, so a slow
    // handler does not use up the time for writing.
    WriteAll(connection, out.data(), out.size(), GetTickCount64() + m_readTimeoutMs);
}

// A raise record is 4 bytes long; copy data carrying 3 bytes takes 4 + 4 + 4 + 3 = 15.
std::vector<uint8_t> EncodeInstanceRecord(const InstanceRecord& record)
{
    std::vector<uint8_t> out;
    PutU32(out, record.kind);
    if (record.kind == InstanceRecord::kCopyData) {
        PutU32(out, record.word);
        PutU32(out, static_cast<uint32_t>(record.data.size()));
        out.insert(out.end(), record.data.begin(), record.data.end());
    }
    return out;
}

bool ReadInstanceRecord(const std::function<bool(uint8_t*, size_t)>& read, InstanceRecord& record)
{
    uint8_t head[4];
    if (!read(head, 4))
        return false;
    record = InstanceRecord();
    record.kind = GetU32(head);
    if (record.kind == InstanceRecord::kRaise)
        return true;
    if (record.kind != InstanceRecord::kCopyData)
        return false;
    uint8_t fields[8];
    if (!read(fields, 8))
        return false;
    record.word = GetU32(fields);
    const uint32_t count = GetU32(fields + 4);
    // Checked before the resize, so a count alone cannot make the process allocate more than 65536
    // bytes.
    if (count > kMaxInstanceRecordBytes)
        return false;
    record.data.resize(count);
    return count == 0 || read(record.data.data(), count);
}

SendResult SendToInstance(const std::string& name, const InstanceRecord& record, uint32_t timeoutMs, int32_t* answer)
{
    if (!IsInstanceRunning(name))
        return SendResult::NoInstance;
    const auto folder = InstanceFolder();
    sockaddr_un address;
    if (!folder || !FillAddress(SocketPath(*folder, name), address))
        return SendResult::Failed;
    const uint64_t deadline = GetTickCount64() + timeoutMs;
    const std::vector<uint8_t> out = EncodeInstanceRecord(record);
    // The first start listens only once its window exists: try again until the deadline.
    for (;;) {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return SendResult::Failed;
        // Once connected, a failure is final: the record may already have reached the handler, and
        // another try could deliver it twice.
        if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            uint8_t in[4];
            const bool ok =
                PeerIsUs(fd) && WriteAll(fd, out.data(), out.size(), deadline) && ReadAll(fd, in, 4, deadline);
            close(fd);
            if (!ok)
                return SendResult::Failed;
            if (answer)
                *answer = static_cast<int32_t>(GetU32(in));
            return SendResult::Answered;
        }
        close(fd);
        // While the lock stays held, a failed connect is repeated every 20 ms; with timeoutMs 0 a
        // single attempt is made.
        if (Remaining(deadline) == 0 || !IsInstanceRunning(name))
            return SendResult::Failed;
        Sleep(20);
    }
}

} // namespace plat
