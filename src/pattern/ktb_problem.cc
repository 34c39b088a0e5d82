/*
 * Turns a KtbProblem into its one-line message according to its kind, each message naming the file
 * path and adding the detail.
 */
#include "pattern/ktb_problem.h"

namespace tamboro {

std::string KtbProblemText(const KtbProblem& problem) {
  const std::string& path = problem.path;
  const std::string& detail = problem.detail;
  switch (problem.kind) {
    case KtbProblemKind::kCannotOpen:
      return "Error opening KTB file: " + path + ": " + detail;
    case KtbProblemKind::kCannotRead:
      return "Error reading KTB file: " + path + ": " + detail;
    case KtbProblemKind::kEndsInside:
      return "KTB file is damaged: " + path + " ends inside " + detail;
    case KtbProblemKind::kDamaged:
      return "KTB file is damaged: " + path + " " + detail;
    case KtbProblemKind::kRefused:
      return "KTB file is refused: " + path + ": " + detail;
  }
  // Reached only for a kind value outside the enumerators, which then reads as kDamaged's message.
  return "KTB file is damaged: " + path + " " + detail;
}

}  // namespace tamboro
