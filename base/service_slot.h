#pragma once
// A process-wide slot through which a component reaches a service of another subsystem by
// its interface. The owner of the service installs a provider at start-up (tests install a
// fake); until then, and after Clear, Get returns an empty pointer and callers go without.
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

template <class I> class ServiceSlot {
public:
    using Provider = std::function<std::shared_ptr<I>()>;

    static void Install(Provider provider)
    {
        std::lock_guard<std::mutex> lock(Mutex());
        Holder() = std::move(provider);
    }
    // A provider that always hands out the same object.
    static void InstallObject(std::shared_ptr<I> object)
    {
        Install([object] { return object; });
    }
    static void Clear() { Install(nullptr); }

    static std::shared_ptr<I> Get()
    {
        Provider provider;
        {
            std::lock_guard<std::mutex> lock(Mutex());
            provider = Holder();
        }
        // Called outside the slot's lock: a provider may create its object and reach other slots.
        return provider ? provider() : nullptr;
    }

private:
    static std::mutex& Mutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    static Provider& Holder()
    {
        static Provider provider;
        return provider;
    }
};
