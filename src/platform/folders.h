#pragma once
// A folder the program keeps its own files in (the home folder): whether it
// is there, and making it.
//
//   std::string why;
//   switch (LookForFolder("/home/me/.local/share/tamboro", &why)) ...
//   if (!MakeFolders(path, &why)) ...

#include <string>

namespace tamboro {

enum class FolderState {
  kFolder,      // a folder (a link to one too)
  kMissing,     // nothing has the name, and its parent folders can be made
  kNotAFolder,  // a file or anything else that is no folder
  kBelowAFile,  // a part of its path is not a folder
  kUnknown,     // the system cannot say (the reason tells why)
};

// What holds the path, the path used as given. `reason`: the system's
// reason, with kUnknown.
FolderState LookForFolder(const std::string& path, std::string* reason);

// Makes the folder and every missing folder above it. False with the
// system's reason.
bool MakeFolders(const std::string& path, std::string* error);

}  // namespace tamboro
