#pragma once
// The program's version, as the banner, the menus and the log show it.

namespace tamboro {

inline constexpr char kVersionText[] = ".97a";

}  // namespace tamboro
