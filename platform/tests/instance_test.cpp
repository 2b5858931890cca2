// One running instance per user: the lock, the record a later start sends and the listener's
// defences against what arrives on its socket.
#include "platform/instance.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/tests/temporary_host_folder.h"

namespace {

// The space matters: the socket file for this name is Test_Instance.sock, which Connect() spells
// out.
constexpr const char* kName = "Test Instance";

// $XDG_RUNTIME_DIR points at a folder of the test's own for its lifetime.
class InstanceTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The value is copied into a string because the setenv below may invalidate the pointer
        // getenv returned. hadRuntime_ keeps an unset variable apart from an empty one, so
        // TearDown can restore either.
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        hadRuntime_ = old != nullptr;
        if (old)
            oldRuntime_ = old;
        setenv("XDG_RUNTIME_DIR", folder_.Path().c_str(), 1);
    }
    void TearDown() override
    {
        if (hadRuntime_)
            setenv("XDG_RUNTIME_DIR", oldRuntime_.c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
    }

    // A listener that keeps every record and answers 7.
    std::unique_ptr<plat::InstanceLock> Listening(uint32_t readTimeoutMs = 2000)
    {
        // The handler captures the fixture, so the returned lock must go before it does; a local
        // in the test body meets this. A failed claim is returned as null after the EXPECT, hence
        // the ASSERT_NE in the callers.
        auto lock = plat::InstanceLock::Claim(kName);
        EXPECT_NE(lock, nullptr);
        if (lock)
            EXPECT_TRUE(lock->Listen(
                [this](const plat::InstanceRecord& record) {
                    // The handler runs while the test's thread waits in SendToInstance, so
                    // records_ is touched from two threads.
                    std::lock_guard<std::mutex> guard(recordsLock_);
                    records_.push_back(record);
                    return 7;
                },
                readTimeoutMs));
        return lock;
    }
    size_t RecordCount()
    {
        std::lock_guard<std::mutex> guard(recordsLock_);
        return records_.size();
    }
    // A raw client of the listener's socket; -1 when it cannot connect.
    static int Connect()
    {
        const auto folder = plat::InstanceFolder();
        if (!folder)
            return -1;
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = *folder + "/Test_Instance.sock";
        // The address is zeroed and at most size - 1 bytes are copied, so the path always stays
        // terminated.
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            close(fd);
            return -1;
        }
        return fd;
    }

    // As a member it outlives TearDown, so the variable is put back while the folder object still
    // exists.
    TemporaryHostFolder folder_{"instance"};
    std::mutex recordsLock_;
    std::vector<plat::InstanceRecord> records_; // recordsLock_

private:
    bool hadRuntime_ = false;
    std::string oldRuntime_;
};

TEST_F(InstanceTest, TheFirstHoldsTheLockAndALaterStartHandsItOneRecord)
{
    // A default record is of kind kRaise, as the check on records_[1] below confirms.
    plat::InstanceRecord raise;
    EXPECT_FALSE(plat::IsInstanceRunning(kName));
    EXPECT_EQ(plat::SendToInstance(kName, raise, 200), plat::SendResult::NoInstance);

    auto first = Listening();
    ASSERT_NE(first, nullptr);
    bool held = false;
    // The second claim comes from the same process and is still refused, so the lock counts per
    // claim, not per process. held tells that an existing holder is the reason for the null.
    EXPECT_EQ(plat::InstanceLock::Claim(kName, &held), nullptr);
    EXPECT_TRUE(held);
    EXPECT_TRUE(plat::IsInstanceRunning(kName));

    plat::InstanceRecord text;
    text.kind = plat::InstanceRecord::kCopyData;
    text.word = 1;
    text.data = {'a', 0, 0, 0};
    int32_t answer = 0;
    EXPECT_EQ(plat::SendToInstance(kName, text, 2000, &answer), plat::SendResult::Answered);
    EXPECT_EQ(answer, 7);
    EXPECT_EQ(plat::SendToInstance(kName, raise, 2000), plat::SendResult::Answered);
    {
        std::lock_guard<std::mutex> guard(recordsLock_);
        // ASSERT, because the lines below index both records.
        ASSERT_EQ(records_.size(), 2u);
        EXPECT_EQ(records_[0].kind, plat::InstanceRecord::kCopyData);
        EXPECT_EQ(records_[0].word, 1u);
        EXPECT_EQ(records_[0].data, text.data);
        EXPECT_EQ(records_[1].kind, plat::InstanceRecord::kRaise);
    }
    first.reset();
    EXPECT_FALSE(plat::IsInstanceRunning(kName)) << "released with its holder";
    // The name can be claimed again at once; this temporary lock is released at the end of the
    // statement.
    EXPECT_NE(plat::InstanceLock::Claim(kName), nullptr);
}

TEST_F(InstanceTest, AnOversizedRecordIsDroppedUnreadAndTheListenerGoesOn)
{
    auto first = Listening();
    ASSERT_NE(first, nullptr);
    plat::InstanceRecord large;
    large.kind = plat::InstanceRecord::kCopyData;
    large.word = 1;
    // Two bytes over the limit: the sender gets Failed and the handler is never called. The same
    // record cut to exactly the limit is answered further down.
    large.data.assign(plat::kMaxInstanceRecordBytes + 2, 'x');
    EXPECT_EQ(plat::SendToInstance(kName, large, 2000), plat::SendResult::Failed);
    EXPECT_EQ(RecordCount(), 0u);

    // An unknown kind is no record either.
    const int fd = Connect();
    ASSERT_GE(fd, 0);
    const uint8_t unknown[4] = {0x99, 0, 0, 0};
    ASSERT_EQ(write(fd, unknown, 4), 4);
    uint8_t reply[4];
    // read blocks until the listener closes the connection; 0 is the end of the stream, whereas an
    // answer would give a positive count.
    EXPECT_EQ(read(fd, reply, 4), 0) << "closed without an answer";
    close(fd);

    large.data.resize(plat::kMaxInstanceRecordBytes);
    EXPECT_EQ(plat::SendToInstance(kName, large, 2000), plat::SendResult::Answered);
    EXPECT_EQ(RecordCount(), 1u);
}

TEST_F(InstanceTest, ASilentPeerIsDroppedAfterTheTimeOutAndASilentInstanceLetsTheSenderGo)
{
    auto first = Listening(200);
    ASSERT_NE(first, nullptr);
    // Connects before the sender and writes nothing, so the listener is held by it until its 200
    // ms read time-out runs out.
    const int silent = Connect();
    ASSERT_GE(silent, 0);
    // Served one at a time: the record waits until the silent peer is dropped.
    const auto start = std::chrono::steady_clock::now();
    plat::InstanceRecord raise;
    // The sender's 3000 ms leave ample room for the 200 ms it has to queue behind the silent peer.
    EXPECT_EQ(plat::SendToInstance(kName, raise, 3000), plat::SendResult::Answered);
    // 150 rather than 200, because the silent peer's time-out may have begun before start was
    // taken.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(150));
    uint8_t reply[4];
    EXPECT_EQ(read(silent, reply, 4), 0);
    close(silent);
    // Frees the name; the claim below would otherwise return null.
    first.reset();

    // An instance whose listener never answers: the sender's wait is bounded.
    std::atomic<bool> release{false}; // outlives the listener, which waits for it
    auto stuck = plat::InstanceLock::Claim(kName);
    ASSERT_NE(stuck, nullptr);
    ASSERT_TRUE(stuck->Listen([&](const plat::InstanceRecord&) {
        while (!release)
            plat::Sleep(5);
        return 0;
    }));
    const auto sent = std::chrono::steady_clock::now();
    // Failed, not NoInstance: there is a holder, but no answer arrives within the 300 ms. The
    // upper bound below shows that the sender gave up by itself, as the handler is still looping
    // at that point.
    EXPECT_EQ(plat::SendToInstance(kName, raise, 300), plat::SendResult::Failed);
    const auto waited = std::chrono::steady_clock::now() - sent;
    EXPECT_GE(waited, std::chrono::milliseconds(250));
    EXPECT_LT(waited, std::chrono::milliseconds(2000));
    // Must happen before stuck is destroyed, or the handler would loop on and the listener could
    // not end. The checks after Listen are EXPECT, so a failing one still gets here.
    release = true;
}

TEST_F(InstanceTest, AFolderOthersMayEnterIsRefused)
{
    const auto folder = plat::InstanceFolder();
    ASSERT_TRUE(folder);
    EXPECT_EQ(*folder, (folder_.Path() / "orvanta").string());
    // 0755 lets group and others read and enter the folder. Both the folder lookup and the claim
    // must then refuse it, though it belongs to the same user and was accepted a moment ago.
    chmod(folder->c_str(), 0755);
    EXPECT_FALSE(plat::InstanceFolder());
    EXPECT_EQ(plat::InstanceLock::Claim(kName), nullptr);
    // With access for the owner alone the same folder is accepted again, so the mode is looked at
    // on each call and a refusal is not remembered.
    chmod(folder->c_str(), 0700);
    EXPECT_NE(plat::InstanceLock::Claim(kName), nullptr);
}

} // namespace
