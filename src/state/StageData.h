#pragma once
// Reading level and comment files onto their records by field name, the stage lookup shared by
// every loader, and the random comment choice.
//
// Mapping rules: keys are the field names (case-sensitive); unknown keys are ignored; a missing
// or wrong-typed list reads as empty, string as empty, number as 0; array entries that are not
// objects are skipped. A missing, unreadable or malformed file is absent. The loaders log one
// line for a file that is absent or malformed, and one for a file with wrong-typed fields.
//
// A stage whose values are outside their meaning is refused: the level holds no record of it,
// as if the file lacked it, and one line names the file, the stage and the field. Refused are a
// goal of 0 or less (the stage would be cleared at its start), more mob cars than the course
// can hold before its goal (the spawner's schedule: one at 100, then one every 500) or fewer
// than none, and an event below 0 or beyond the goal (it would fire at once, or never).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "state/CommentData.h"
#include "state/Level.h"

namespace meander {

class StageData {
 public:
  /// The spawner's mob car schedule: the first comes at this course distance ...
  static constexpr int kFirstMobCarAt = 100;
  /// ... and each next one this much further on.
  static constexpr int kMobCarEvery = 500;
  /// The most mob cars the schedule fits before a goal at `goal`.
  static int MobCarsBefore(int goal);

  /// The records of `json`, or nothing when it is not a JSON object. With `typeProblems`, fields
  /// that are there but of the wrong type are summed up in it (empty when there are none).
  /// Stages outside their meaning are left out; with `refused`, each gets a line there
  /// ("stage 3: \"goal\" is -5, not above 0").
  static std::optional<Level> ParseLevel(std::string_view json, std::string* typeProblems = nullptr,
                                         std::vector<std::string>* refused = nullptr);
  static std::optional<CommentData> ParseComments(std::string_view json,
                                                  std::string* typeProblems = nullptr);

  /// The level file "data/level{level}", or nothing. Its refused stages are logged, one error
  /// line each naming the file, stage and field; with `refused` they are handed to the caller
  /// instead ("level file data/level1 stage 3: ..."), to say in its own way.
  static std::optional<Level> LoadLevel(int level, std::vector<std::string>* refused = nullptr);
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
