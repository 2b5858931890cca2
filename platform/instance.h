#pragma once
// One running instance of the program per user and window class: the first start holds a lock
// file (flock) and, once its window exists, listens on a Unix-domain socket beside it; a later
// start finds the lock held and hands the first one record. Both files lie in a folder private
// to the user: $XDG_RUNTIME_DIR/orvanta, else /tmp/orvanta-<uid>, made with mode 0700 and
// refused unless it is a folder of ours that nobody else may enter.
//
// The socket is outside input: the listener takes only peers of the same user, reads one
// bounded record per connection with a time-out, on a thread of its own, and answers it with
// one 32-bit value. Wire format, little-endian: kind (32 bits); for copy data then the data
// word (32 bits), the byte count (32 bits) and the bytes. The answer is a signed 32-bit value.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace plat {

class Thread;

struct InstanceRecord {
    enum Kind : uint32_t {
        kCopyData = 0x4A, // a text handed over: word and bytes
        kRaise = 0x06,    // bring the running window to the front
    };
    uint32_t kind = kRaise;
    uint32_t word = 0;
    std::vector<uint8_t> data;
};

// Larger copy data is refused unread: the connection closes without an answer.
constexpr uint32_t kMaxInstanceRecordBytes = 65536;

// The record's bytes as they go over the socket.
std::vector<uint8_t> EncodeInstanceRecord(const InstanceRecord& record);
// Reads one record through read (which fills the whole buffer or answers false); false for a
// short input, an unknown kind or copy data above kMaxInstanceRecordBytes, which is not read.
bool ReadInstanceRecord(const std::function<bool(uint8_t*, size_t)>& read, InstanceRecord& record);

// The private folder (host path), made when missing; none, reported, when it cannot be made
// or is not private.
std::optional<std::string> InstanceFolder();

// True when another process holds the lock of the name.
bool IsInstanceRunning(const std::string& name);

class InstanceLock {
public:
    // The lock of the name, taken for this process; none when another process holds it
    // (heldElsewhere set) or when the files cannot be made (reported).
    static std::unique_ptr<InstanceLock> Claim(const std::string& name, bool* heldElsewhere = nullptr);
    // Stops listening, removes the socket and releases the lock.
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    using Handler = std::function<int32_t(const InstanceRecord&)>;
    // Opens the socket and starts the listener thread, which calls the handler for each whole
    // record and sends back its answer. A peer that sends nothing for readTimeoutMs is dropped.
    // False when it listens already or the socket cannot be made.
    bool Listen(Handler handler, uint32_t readTimeoutMs = 2000);
    // Ends and joins the listener thread; nothing when none runs.
    void StopListening();
    bool IsListening() const { return m_thread != nullptr; }

private:
    InstanceLock(int lockFd, std::string socketPath);
    uint32_t RunListener();
    void Serve(int connection);

    int m_lockFd;
    std::string m_socketPath;
    int m_listenFd = -1;
    Handler m_handler;
    uint32_t m_readTimeoutMs = 2000;
    std::atomic<bool> m_stop{false};
    std::shared_ptr<Thread> m_thread;
};

enum class SendResult {
    NoInstance, // nobody holds the lock
    Answered,   // the record went over and the answer came back
    Failed,     // an instance runs but did not take the record or answer in time
};

// Sends the record to the instance that holds the lock, waiting at most timeoutMs in all (for
// its socket to appear, to connect, to write and for the answer).
SendResult SendToInstance(const std::string& name, const InstanceRecord& record, uint32_t timeoutMs,
                          int32_t* answer = nullptr);

} // namespace plat
