#pragma once
// Optional shared libraries of the program (the add-on module). They are loaded from the
// program folder only, by a plain file name: never from a path that settings or the
// environment give, so nothing outside the program's own folder runs inside the process.
#include <memory>
#include <string>

namespace plat {

class SharedModule {
public:
    // nullptr when the name holds a separator or "..", or the file is missing or no library.
    static std::unique_ptr<SharedModule> LoadFromProgramFolder(const std::wstring& fileName);
    // Unloads the library unless Pin was called.
    ~SharedModule();
    SharedModule(const SharedModule&) = delete;
    SharedModule& operator=(const SharedModule&) = delete;

    // The exported symbol, nullptr when missing.
    void* Symbol(const char* name) const;
    // Keeps the library loaded for the rest of the process: a thread may still run its code.
    void Pin() { pinned_ = true; }

private:
    explicit SharedModule(void* handle) : handle_(handle) {}
    void* handle_;
    bool pinned_ = false;
};

} // namespace plat
