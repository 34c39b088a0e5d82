#pragma once
// Why a pattern file cannot be used, as a value: what went wrong, the file,
// and the detail. KtbProblemText makes the one-line message naming the file.

#include <string>

namespace tamboro {

enum class KtbProblemKind {
  kCannotOpen,  // "Error opening KTB file: <path>: <detail>" (the system's reason)
  kCannotRead,  // "Error reading KTB file: <path>: <detail>" (the system's reason)
  kEndsInside,  // "KTB file is damaged: <path> ends inside <detail>"
  kDamaged,     // "KTB file is damaged: <path> <detail>"
  kRefused,     // "KTB file is refused: <path>: <detail>"
};

struct KtbProblem {
  KtbProblemKind kind = KtbProblemKind::kDamaged;
  std::string path;
  std::string detail;
};

std::string KtbProblemText(const KtbProblem& problem);

}  // namespace tamboro
