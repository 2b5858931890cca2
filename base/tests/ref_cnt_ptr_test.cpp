/*
 * Exercises reference-counted pointers, the interface pointers that keep their object through a
 * holder, and the count records beneath them, judging most outcomes by how many destructor bodies
 * have run. The object types add to one shared counter from their destructors, and the fixture
 * sets it back to zero before each test, so an expected number counts destructor bodies and not
 * objects. The early tests cover empty pointers, copies, pointers to parts and base conversions on
 * one thread. The last one lets eight threads release the same object, which is why the counter is
 * atomic.
 */
#include "base/ref_cnt_ptr.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

std::atomic<int> g_destroyed{0};

struct Counted {
    virtual ~Counted() { ++g_destroyed; }
    int value = 7;
};
// Destroying one of these adds two: this destructor body runs first, then that of the base.
struct DerivedCounted : Counted {
    ~DerivedCounted() override { ++g_destroyed; }
};

struct IFirst {
    virtual ~IFirst() = default;
    virtual int First() const = 0;
};
struct ISecond {
    virtual ~ISecond() = default;
    virtual int Second() const = 0;
};
// The second interface sits at an offset inside the object.
struct Both : IFirst, ISecond {
    ~Both() override { ++g_destroyed; }
    int First() const override { return 1; }
    int Second() const override { return 2; }
};

class RefCntPtrTest : public ::testing::Test {
protected:
    void SetUp() override { g_destroyed = 0; }
};

TEST_F(RefCntPtrTest, EmptyPointersDoNothingAndStayEmpty)
{
    six::RefCntPtr<Counted> empty;
    empty.Reset();
    six::RefCntPtr<Counted> fromNull(nullptr);
    EXPECT_TRUE(fromNull.IsEmpty());
    EXPECT_EQ(fromNull.UseCount(), 0);

    six::IntfPtr<IFirst> none;
    six::IntfPtr<IFirst> copy(none);
    EXPECT_EQ(copy.GetHolder(), nullptr);
    // The holder in assigned ends up as the sole owner of the new object, so assigning an empty
    // pointer must destroy it and take the counter from 0 to 1.
    six::IntfPtr<IFirst> assigned(six::RefCntPtr<Both>(new Both));
    assigned = none;
    EXPECT_EQ(assigned.GetHolder(), nullptr);
    EXPECT_EQ(g_destroyed, 1);

    // A holder is never made for an empty pointer.
    six::IntfPtr<IFirst> fromEmpty{six::RefCntPtr<Both>()};
    EXPECT_EQ(fromEmpty.GetHolder(), nullptr);
}

TEST_F(RefCntPtrTest, RecordWithoutObjectIsFreedWithoutDestructor)
{
    // A record made for a null object has nothing to destroy, so freeing it must leave the counter
    // at 0.
    TFactory<Counted, six::MTModel>::DeallocRep(TFactory<Counted, six::MTModel>::AllocRep(nullptr));
    EXPECT_EQ(g_destroyed, 0);
    auto* rep = TFactory<Counted, six::MTModel>::AllocRep(new Counted);
    ASSERT_NE(rep, nullptr);
    // A new record starts with one reference, that of its maker. DeallocRep below runs with the
    // count still at 1 and destroys the object, so counting down is left to its callers.
    EXPECT_EQ(rep->count.load(), 1);
    TFactory<Counted, six::MTModel>::DeallocRep(rep);
    EXPECT_EQ(g_destroyed, 1);
}

TEST_F(RefCntPtrTest, CopiesShareOneCountAndLastReleaseDestroys)
{
    six::RefCntPtr<Counted> a(new Counted);
    {
        six::RefCntPtr<Counted> b(a);
        six::RefCntPtr<Counted> c;
        c = b;
        // The alias names c itself. An assignment that released before taking a new reference
        // would disturb the count of 3 held by a, b and c.
        const six::RefCntPtr<Counted>& same = c;
        c = same; // same record: nothing happens
        EXPECT_EQ(a.UseCount(), 3);
        EXPECT_EQ(c->value, 7);
    }
    EXPECT_EQ(a.UseCount(), 1);
    EXPECT_EQ(g_destroyed, 0);
    a = six::RefCntPtr<Counted>(new Counted); // releases the first object
    EXPECT_EQ(g_destroyed, 1);
    a.Reset();
    EXPECT_EQ(g_destroyed, 2);
}

// Pointers to parts of one object share its count: the whole goes with the last of them.
TEST_F(RefCntPtrTest, PartPointersKeepTheWholeUntilTheLastGoes)
{
    // The pair has no counting destructor of its own. Destroying it adds three: one for each
    // element of parts, then one for its Counted base.
    struct Pair : Counted {
        Counted parts[2];
    };
    six::RefCntPtr<Counted> second;
    {
        six::RefCntPtr<Pair> whole(new Pair);
        // The count comes from the first argument and the address from the second, so first points
        // at an element while it keeps the complete pair alive.
        six::RefCntPtr<Counted> first(whole, &whole->parts[0]);
        second = six::RefCntPtr<Counted>(whole, &whole->parts[1]);
        EXPECT_EQ(first.Get(), &whole->parts[0]);
        EXPECT_EQ(whole.UseCount(), 3);
    }
    EXPECT_EQ(g_destroyed, 0);
    EXPECT_EQ(second->value, 7);
    second.Reset();
    EXPECT_EQ(g_destroyed, 3); // the pair and its two parts, once each

    // With an empty owner the given address must be dropped. This object lives on the stack, so a
    // pointer that took it over would delete something that was never made with new.
    Counted outside;
    six::RefCntPtr<Counted> none(six::RefCntPtr<Pair>(), &outside);
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_EQ(none.UseCount(), 0);
}

TEST_F(RefCntPtrTest, BasePointerOwnsDerivedObject)
{
    {
        six::RefCntPtr<Counted> base(new DerivedCounted);
    }
    EXPECT_EQ(g_destroyed, 2); // derived and base destructor
    g_destroyed = 0;
    six::RefCntPtr<Both> both(new Both);
    six::RefCntPtr<ISecond> second(both);
    EXPECT_EQ(second.UseCount(), 2);
    EXPECT_EQ(second->Second(), 2);
    EXPECT_EQ(static_cast<ISecond*>(both.Get()), second.Get());
    // The pointer with the object's own type goes first, so the last release comes through
    // ISecond, whose address lies inside the object. The whole object must still go, once.
    both.Reset();
    EXPECT_EQ(g_destroyed, 0);
    second.Reset();
    EXPECT_EQ(g_destroyed, 1);
}

TEST_F(RefCntPtrTest, IntfPtrClonesHoldersAndSurvivesSelfAssignment)
{
    six::RefCntPtr<Both> object(new Both);
    // An interface pointer owns a holder, and the holder owns one reference. The count goes from 1
    // to 2 here, to 3 with the cloned holder of b, and to 4 with the one handed out below.
    six::IntfPtr<ISecond> a(object);
    EXPECT_EQ(a->Second(), 2);
    EXPECT_EQ(object.UseCount(), 2);
    six::IntfPtr<ISecond> b(a);
    EXPECT_NE(a.GetHolder(), b.GetHolder());
    EXPECT_EQ(object.UseCount(), 3);
    const six::IntfPtr<ISecond>& same = b;
    // Freeing the old holder before cloning the source would leave nothing to clone here, because
    // both are the same holder.
    b = same;
    ASSERT_TRUE(b);
    EXPECT_EQ(b->Second(), 2);
    EXPECT_EQ(object.UseCount(), 3);

    // Handed-out holder: the caller deletes it when done.
    six::IntfHolder<ISecond>* handedOut = a.GetHolder()->Clone();
    EXPECT_EQ(object.UseCount(), 4);
    delete handedOut;
    a.Reset();
    b.Reset();
    EXPECT_EQ(object.UseCount(), 1);
    object.Reset();
    EXPECT_EQ(g_destroyed, 1);
}

TEST_F(RefCntPtrTest, ConcurrentReleasesDestroyExactlyOnce)
{
    // A race shows only under some schedules, so the scenario is repeated with a new object each
    // time.
    for (int round = 0; round < 20; ++round) {
        g_destroyed = 0;
        six::RefCntPtr<Counted> original(new DerivedCounted);
        six::IntfPtr<Counted> viaHolder(original);
        std::vector<std::thread> threads;
        std::atomic<bool> go{false};
        for (int t = 0; t < 8; ++t) {
            // Each thread gets its own copies, made before the threads start.
            threads.emplace_back([copy = original, holder = viaHolder, &go]() mutable {
                // The threads wait for the flag so that their work overlaps instead of running one
                // after the other as they are started.
                while (!go.load())
                    std::this_thread::yield();
                for (int i = 0; i < 200; ++i) {
                    six::RefCntPtr<Counted> local(copy);
                    six::IntfPtr<Counted> localHolder(holder);
                }
                copy.Reset();
                holder.Reset();
            });
        }
        // The main thread lets go before the flag is raised. Eight threads with one pointer and
        // one holder each leave 16 references, so the object must still be alive at the check
        // below.
        original.Reset();
        viaHolder.Reset();
        EXPECT_EQ(g_destroyed, 0);
        go = true;
        for (auto& thread : threads)
            thread.join();
        EXPECT_EQ(g_destroyed, 2); // derived and base destructor of the one object
    }
}

} // namespace
