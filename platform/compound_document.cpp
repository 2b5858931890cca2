/*
 * Writes a compound document through libgsf, first into memory and then in one go to the device
 * file. Create makes the file at once, streams are added and written next, and Commit closes them,
 * copies the bytes out and ends all writing. A document destroyed without a successful Commit
 * removes its file.
 */
#include "platform/compound_document.h"

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-utils.h>

#include <mutex>
#include <vector>

#include "platform/file.h"

namespace plat {

struct CompoundDocument::Impl {
    std::wstring path;
    std::unique_ptr<File> file;
    GsfOutput* memory = nullptr;
    GsfOutfile* outfile = nullptr;
    std::vector<std::unique_ptr<CompoundStream>> streams;
    bool committed = false;

    // Goes from the inside out: the streams are closed before the container, and the container
    // before the memory output it writes into is released. Closing comes before dropping the
    // reference, and outputs that Commit has closed are not closed twice.
    ~Impl()
    {
        for (auto& stream : streams) {
            GsfOutput* output = static_cast<GsfOutput*>(stream->output_);
            if (!gsf_output_is_closed(output))
                gsf_output_close(output);
            g_object_unref(output);
        }
        if (outfile) {
            if (!gsf_output_is_closed(GSF_OUTPUT(outfile)))
                gsf_output_close(GSF_OUTPUT(outfile));
            g_object_unref(outfile);
        }
        if (memory)
            g_object_unref(memory);
        // The file is closed before it is deleted. If it could not be opened, the pointer is null
        // and whatever lies at the path stays.
        if (file && !committed) {
            file.reset();
            DeleteFile(path);
        }
    }
};

std::unique_ptr<CompoundDocument> CompoundDocument::Create(const std::wstring& devicePath)
{
    static std::once_flag initOnce;
    std::call_once(initOnce, [] { gsf_init(); });
    auto impl = std::make_unique<Impl>();
    impl->path = devicePath;
    impl->file = File::Open(devicePath, Access::Write, Disposition::CreateNew);
    if (!impl->file)
        return nullptr;
    impl->memory = gsf_output_memory_new();
    if (impl->memory)
        impl->outfile = gsf_outfile_msole_new(impl->memory);
    if (!impl->outfile)
        return nullptr; // the impl removes the file it made
    return std::unique_ptr<CompoundDocument>(new CompoundDocument(std::move(impl)));
}

CompoundDocument::CompoundDocument(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

CompoundDocument::~CompoundDocument() = default;

CompoundStream* CompoundDocument::CreateStream(const std::string& name)
{
    if (impl_->committed)
        return nullptr;
    GsfOutput* output = gsf_outfile_new_child(impl_->outfile, name.c_str(), FALSE);
    if (!output)
        return nullptr;
    // The document owns the stream and the caller gets a plain pointer, valid while the document
    // lives. Streams are held by pointer, so they stay in place when the vector grows.
    impl_->streams.push_back(std::unique_ptr<CompoundStream>(new CompoundStream(output)));
    return impl_->streams.back().get();
}

bool CompoundDocument::Commit()
{
    if (impl_->committed)
        return false;
    bool ok = true;
    // One failed close does not stop the loop, so the remaining streams are closed too before the
    // container.
    for (auto& stream : impl_->streams) {
        GsfOutput* output = static_cast<GsfOutput*>(stream->output_);
        if (!gsf_output_is_closed(output) && !gsf_output_close(output))
            ok = false;
    }
    // The container is completed in memory by this close, so the bytes and size can be taken only
    // afterwards.
    if (!gsf_output_close(GSF_OUTPUT(impl_->outfile)))
        ok = false;
    if (!ok)
        return false;
    const guint8* bytes = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(impl_->memory));
    const gsf_off_t size = gsf_output_size(impl_->memory);
    if (size < 0 || (size > 0 && !bytes))
        return false;
    // A short write or a failed flush leaves committed false, and the destructor then deletes the
    // partial file.
    if (impl_->file->Write(bytes, static_cast<size_t>(size)) != size || !impl_->file->Flush())
        return false;
    impl_->file.reset();
    impl_->committed = true;
    return true;
}

bool CompoundStream::Write(const void* data, size_t size)
{
    GsfOutput* output = static_cast<GsfOutput*>(output_);
    // Commit closes the streams, so a pointer kept beyond it gets false here.
    if (gsf_output_is_closed(output))
        return false;
    if (size > 0 && !gsf_output_write(output, size, static_cast<const guint8*>(data)))
        return false;
    // Counts only bytes the output has accepted; a size of 0 succeeds without reading data.
    size_ += static_cast<int64_t>(size);
    return true;
}

} // namespace plat
