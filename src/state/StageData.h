#pragma once
// Reading level and comment files onto their records by field name, the stage lookup shared by
// every loader, and the random comment choice.
//
// Mapping rules: keys are the field names (case-sensitive); unknown keys are ignored; a missing
// or wrong-typed list reads as empty, string as empty, number as 0; array entries that are not
// objects are skipped. A missing, unreadable or malformed file is absent. The loaders log one
// line for a file that is absent or malformed, and one for a file with wrong-typed fields.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "state/CommentData.h"
#include "state/Level.h"

namespace meander {

class StageData {
 public:
  /// The records of `json`, or nothing when it is not a JSON object. With `typeProblems`, fields
  /// that are there but of the wrong type are summed up in it (empty when there are none).
  static std::optional<Level> ParseLevel(std::string_view json,
                                         std::string* typeProblems = nullptr);
  static std::optional<CommentData> ParseComments(std::string_view json,
                                                  std::string* typeProblems = nullptr);

  /// The level file "data/level{level}", or nothing.
  static std::optional<Level> LoadLevel(int level);
  /// A comment file by resource path ("data/comment1", ...), or nothing.
  static std::optional<CommentData> LoadComments(std::string_view path);

  /// The first record of `level` whose `stage` equals `stage`, or nullptr.
  static const Stage* FindStage(const Level& level, int stage);
  /// A uniformly chosen comment, or nullptr for an empty list.
  static const Comment* RandomComment(const std::vector<Comment>& comments);
  /// The text of a uniformly chosen comment; `fallback` for an empty list or a blank comment.
  static const std::string& RandomCommentText(const std::vector<Comment>& comments,
                                              const std::string& fallback);
};

}  // namespace meander
