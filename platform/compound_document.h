#pragma once
// Structured storage: a compound document (the published compound file container) with named
// streams, written on libgsf. The document is assembled in memory and reaches its file only
// at Commit, so an interrupted writer leaves no half-built container behind.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace plat {

class CompoundStream;

class CompoundDocument {
public:
    // Creates the file at the device path; null when something exists there already or the
    // file cannot be created (a document never replaces a file).
    static std::unique_ptr<CompoundDocument> Create(const std::wstring& devicePath);
    // Without a successful Commit the file made by Create is removed again.
    ~CompoundDocument();
    CompoundDocument(const CompoundDocument&) = delete;
    CompoundDocument& operator=(const CompoundDocument&) = delete;

    // A new stream at the top of the document, owned by it; null after Commit or on failure.
    CompoundStream* CreateStream(const std::string& name);
    // Closes every stream and writes the whole document to the file, flushed to the disk.
    // Once only; false when anything fails.
    bool Commit();

private:
    struct Impl;
    explicit CompoundDocument(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

class CompoundStream {
public:
    // False once the document is committed or on failure.
    bool Write(const void* data, size_t size);
    int64_t Size() const { return size_; }

private:
    friend class CompoundDocument;
    explicit CompoundStream(void* output) : output_(output) {}
    void* output_; // the libgsf child output
    int64_t size_ = 0;
};

} // namespace plat
