#pragma once
// Which system the program is built for. The program itself never asks:
// each platform piece does what its system calls for. This is for the tests
// that check what only one system does (a file mode, a '\' in a name, names
// told apart by case alone).

namespace tamboro {

enum class System { kPosix, kWindows };

System ThisSystem();

}  // namespace tamboro
