#pragma once
// What is at a path, and the few changes to a folder the run makes outside
// its output files: each path used exactly as given.
//
//   if (KindOfPath("out/") != PathKind::kFolder) ...;
//   if (!CanWriteInFolder("out/", &error)) ...;

#include <cstdint>
#include <string>
#include <vector>

namespace tamboro {

enum class PathKind { kNothing, kFolder, kFile, kOther };

// What the path names, links followed; kNothing also when it cannot be told.
PathKind KindOfPath(const std::string& path);

// The size of the regular file the path names, links followed; 0 for
// anything else or when it cannot be told.
uint64_t RegularFileSize(const std::string& path);

// Why the path, links followed, names no regular file a reader could use:
// "no such file", "a folder, not a regular file", "a pipe (FIFO), not a
// regular file", "a device, not a regular file", or the system's reason;
// "" when it names one.
std::string WhyNoRegularFile(const std::string& path);
// What a path names that is no regular file, and the words for it: "a
// folder, not a regular file", "a pipe (FIFO), not a regular file", "a
// device, not a regular file", "a socket, not a regular file", "not a
// regular file".
enum class NotRegular { kFolder, kPipe, kDevice, kSocket, kOther };
std::string NotRegularFileText(NotRegular kind);

// True when a file could be made in the folder ("" is the working folder);
// false with the system's reason. On Windows, whose access lists only the
// system reads right, a file is made there and removed at once.
bool CanWriteInFolder(const std::string& folder, std::string* error);

// True when anything, a dangling link too, holds the name.
bool NameIsTaken(const std::string& path);

// Removes the file; an absent file is no error. False with the reason.
bool RemoveFile(const std::string& path, std::string* error);

// The names in the folder ("" is the working folder), without "." and "..".
// A missing folder holds none; false with the reason for any other failure.
bool NamesInFolder(const std::string& folder, std::vector<std::string>* names, std::string* error);

}  // namespace tamboro
