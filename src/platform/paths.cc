/*
 * Gives the fixed wording for each NotRegular kind; kOther, and any value outside the enum, fall
 * through to the generic text.
 */
#include "platform/paths.h"

namespace tamboro {

std::string NotRegularFileText(NotRegular kind) {
  switch (kind) {
    case NotRegular::kFolder: return "a folder, not a regular file";
    case NotRegular::kPipe: return "a pipe (FIFO), not a regular file";
    case NotRegular::kDevice: return "a device, not a regular file";
    case NotRegular::kSocket: return "a socket, not a regular file";
    case NotRegular::kOther: break;
  }
  return "not a regular file";
}

}  // namespace tamboro
