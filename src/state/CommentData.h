#pragma once
// The top-level record of a comment file.

#include <vector>

#include "state/Comment.h"

namespace meander {

struct CommentData {
  std::vector<Comment> comments;
};

}  // namespace meander
