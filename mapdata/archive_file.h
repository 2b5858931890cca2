#pragma once
// Opening and seeking files through the archive file system, for readers with or without
// a map file cache. Members of mounted archives and plain files open alike.
#include <cstdint>
#include <string>

#include "base/sfs.h"

// Index tables: access read / write / read and write; share none / read / read and write /
// read, write and delete; creation create-new / create-always / open-existing /
// open-always; flags none / sequential scan / random access. False, without calling the
// archive layer, while it has no users; false for an index outside its table.
bool OpenArchiveFile(SfsHandle& handle, const std::wstring& path, uint32_t accessIndex, uint32_t shareIndex,
                     uint32_t creationIndex, uint32_t flagsIndex);

// origin 1 from the current position, 2 from the end, anything else from the start.
// The new position or kSfsInvalidPosition.
uint32_t ArchiveFileSeek(SfsHandle handle, int32_t offset, uint32_t origin);
