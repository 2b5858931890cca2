#pragma once
// House numbers of the map objects of a data set, in one of two forms: the fixed-record
// table "HouseNumbers.fsr", or the three compact files "Hn1Byte.dcr", "Hn2Byte.dcr" and
// "Hn3Byte.dcr" (fixed-size records without header, one per object, numbers 1, 2 or 3
// bytes wide). Lookups may run on several threads at once under the data set's read lock:
// a record that crosses a block is joined in the caller's own buffer.
#include <cstdint>
#include <string>

#include "mapdata/house_number.h"
#include "mapdata/map_file_cache.h"

class TableFile;

class HouseNumberFiles {
public:
    static constexpr uint32_t kBlockSize = 8192;

    explicit HouseNumberFiles(const MapFileCachePtr& cache);
    ~HouseNumberFiles();
    HouseNumberFiles(const HouseNumberFiles&) = delete;
    HouseNumberFiles& operator=(const HouseNumberFiles&) = delete;

    // Closes what was open, then opens the three files of the folder through the archive file
    // system or the plain one. Fails when Hn1Byte.dcr or Hn2Byte.dcr is missing; a missing
    // Hn3Byte.dcr only leaves HasThirdFile false. An empty file counts as missing. The files
    // are parallel, so each must hold whole records and all the same number of them: a file
    // cut short or grown fails the open (Hn3Byte.dcr included, whose records no other file
    // holds), and lookups then report the files missing.
    bool Open(const std::wstring& folder, bool archive);
    bool IsOpen() const;
    void Close();
    bool HasThirdFile() const { return hasThird_; }

    // The compact lookup. Not all open: warning 19. An object without numbers in any file,
    // whose record lies past the files' end, or whose first and last numbers of a side lie
    // more than maxSpan apart: false. An object's numbers lie in one file: a record used in
    // two is damage, answered as missing numbers (warning 19), and so is a used record with
    // no number at all or an unused one holding numbers. The query is reset whenever the
    // result is false.
    bool Find(int32_t objectId, HouseNumberQuery& query, uint32_t maxSpan) const;

    // Record number of an object id: id - id / 128 - 127. False for ids below 127, whose
    // number would wrap around (no map object has one).
    static bool RecordNumber(int32_t objectId, uint32_t& record);

private:
    // Copies bytes from the file, across block boundaries; false when any is missing.
    static bool ReadAt(const MapFilePtr& file, uint64_t offset, uint8_t* out, uint32_t count);
    // Whether any of the first files holds a non-zero number in the record.
    bool HoldsNumbers(uint32_t record, uint32_t files) const;

    MapFileCachePtr cache_;
    MapFilePtr files_[3];
    bool hasThird_ = false;
    uint32_t recordCount_ = 0; // in each file
};

// The lookup in "HouseNumbers.fsr" (fields 4, 3, 3, 3, 5, 5, 0, 0): every record of the
// object, then the span check of each side. False, with a reset query, for an object without
// records or failing the check.
bool FindHouseNumbersInTable(const TableFile& table, int32_t objectId, HouseNumberQuery& query, uint32_t maxSpan);
