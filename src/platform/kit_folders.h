#pragma once
// Where this system keeps Hydrogen's drum kits: the user's own first, then
// those installed for everyone. Folders that do not exist are listed too;
// a search finds nothing in them.
//
//   HydrogenKitFolders() -> {"/home/ann/.hydrogen/data/drumkits/",
//                            "/usr/local/share/hydrogen/data/drumkits/",
//                            "/usr/share/hydrogen/data/drumkits/"}

#include <string>
#include <vector>

namespace tamboro {

// Each ends in a separator.
std::vector<std::string> HydrogenKitFolders();

// The separator of a list of folders in one variable (':' or ';').
char FolderListSeparator();

}  // namespace tamboro
