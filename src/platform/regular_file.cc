/*
 * Reads a file whole through InputFile and turns each refusal into a status with its reason. A
 * failed open is missing, not regular (its error ends in kNotARegularFile) or failed. The size the
 * file reports is checked against the bound before reading, and the bytes actually read are
 * checked after.
 */
#include "platform/regular_file.h"

#include <algorithm>

#include "platform/input_file.h"

namespace tamboro {
namespace {

RegularFile Refused(RegularFile::Status status, std::string reason) {
  RegularFile file;
  file.status = status;
  file.reason = std::move(reason);
  return file;
}

std::string TooLarge(size_t max_bytes) { return "larger than " + std::to_string(max_bytes) + " bytes"; }

}  // namespace

RegularFile ReadRegularFile(const std::string& path, size_t max_bytes) {
  InputFile in;
  if (!in.Open(path)) {
    return Refused(in.missing()                              ? RegularFile::Status::kMissing
                   : in.error().ends_with(kNotARegularFile) ? RegularFile::Status::kNotRegular
                                                            : RegularFile::Status::kFailed,
                   in.error());
  }
  // A file reporting more than the bound is refused before any byte is read.
  if (in.size() > max_bytes) return Refused(RegularFile::Status::kTooLarge, TooLarge(max_bytes));
  RegularFile file;
  // Up to one byte more than the bound is asked for: a file that grew past
  // it is refused.
  file.bytes.resize(static_cast<size_t>(in.size()) + 1);
  size_t got = 0;
  while (true) {
    got += static_cast<size_t>(
        in.sgetn(file.bytes.data() + got, static_cast<std::streamsize>(file.bytes.size() - got)));
    // A short read means end of file. Otherwise the buffer grows, capped at one past the bound.
    // Example: reported size 10 and bound 20 give a buffer of 11; a full read grows it to 21, and
    // a second full read of 21 passes the bound and stops.
    if (got < file.bytes.size() || file.bytes.size() > max_bytes) break;
    file.bytes.resize(std::min(max_bytes + 1, file.bytes.size() * 2));
  }
  // A read error is reported as a failure before the size check, so it is never mistaken for a
  // file that is too large.
  if (!in.error().empty()) return Refused(RegularFile::Status::kFailed, in.error());
  if (got > max_bytes) return Refused(RegularFile::Status::kTooLarge, TooLarge(max_bytes));
  // Drops the spare byte the buffer held beyond what was read.
  file.bytes.resize(got);
  file.status = RegularFile::Status::kOk;
  return file;
}

}  // namespace tamboro
