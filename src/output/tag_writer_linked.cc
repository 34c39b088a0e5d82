#include "output/tag_writer.h"

namespace tamboro {

TagWriter FindTagWriter(std::string* /*error*/) { return &WriteTagsWithTagLib; }

}  // namespace tamboro
