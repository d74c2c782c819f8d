// The status codes of a container operation (TRDex::Status()), shared with
// the restoring of records (TRRecordRestorer), which reports the same ones.
#ifndef ARCHIVE_DEX_STATUS_H_
#define ARCHIVE_DEX_STATUS_H_

#include <cstdint>

namespace archive {

// Container status codes.
constexpr uint32_t DEX_BAD_MAGIC = 0x20100000u;     // not a container
constexpr uint32_t DEX_BAD_KIND = 0x20200000u;      // a kind is required and differs
constexpr uint32_t DEX_NO_TABLE = 0x20400000u;      // no record table loaded
constexpr uint32_t DEX_BAD_PASSWORD = 0x20500000u;  // protected: no or wrong password
constexpr uint32_t DEX_BAD_CHECKSUM = 0x20600000u;  // header or record checksum differs
// The container's structure is damaged: the table or a record lies outside
// the file, before the end of the header, or overlaps another; or a record
// that carries the compressed-block magic does not decode to its data length.
constexpr uint32_t DEX_BAD_RECORD = 0x20700000u;
// What was written did not read back as it was written: nothing was changed.
constexpr uint32_t DEX_BAD_WRITE = 0x20800000u;
// The container lies before a code signature, which covers its bytes: a
// change would break the signature, so none is made.
constexpr uint32_t DEX_SIGNED = 0x20900000u;

}  // namespace archive

#endif  // ARCHIVE_DEX_STATUS_H_
