#pragma once
// The address readers make their file readers on first use and open each file when a query
// first needs it; a reader whose file failed to open is tried again by the next query.
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "addresssearch/address_error.h"

// Makes the object unless it exists; false, with the allocation error raised, when it cannot.
template <class T, class... Args> bool CreateOnce(std::unique_ptr<T>& object, Args&&... args)
{
    if (object)
        return true;
    object.reset(new (std::nothrow) T(std::forward<Args>(args)...));
    if (!object) {
        RaiseAddressError(kAddressErrorAllocation);
        return false;
    }
    return true;
}

// Makes the reader unless it exists and opens its file unless it is open (the reader raises
// its own error when the file does not open).
template <class T, class... Args>
bool CreateAndOpen(std::unique_ptr<T>& reader, const std::wstring& path, Args&&... args)
{
    return CreateOnce(reader, std::forward<Args>(args)...) && (reader->IsOpen() || reader->Open(path));
}
