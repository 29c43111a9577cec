/*
 * Turns level and comment JSON into records, and picks stages and comments out of them. The
 * loaders fetch a text and hand it to a parse function, which reads fields leniently and checks
 * their types only when given a string for the problems. One TypeCheck per parse is passed by
 * reference through the list and record readers and gathers notes on the way. Reading and checking
 * are separate steps, so a wrong-typed field never makes a parse fail.
 */
#include "state/StageData.h"

#include <nlohmann/json.hpp>

#include "platform/resources/JsonText.h"
#include "platform/resources/Resources.h"
#include "platform/system/Log.h"
#include "platform/system/Random.h"
#include "state/Consts.h"

namespace meander {

using nlohmann::json;

namespace {

// Notes the fields that are there but hold the wrong type (they read as their defaults), so that
// a damaged file is reported once rather than played quietly.
class TypeCheck {
 public:
  explicit TypeCheck(std::string* out) : out_(out) {}
  // The summary is written only here, as the parse function returns, so the caller can read it
  // straight after the call. Without notes the caller's string is left untouched.
  ~TypeCheck() {
    if (out_ && count_ > 0) {
      *out_ = std::to_string(count_) + (count_ == 1 ? " field" : " fields") +
              " of the wrong type, read as defaults (first " + first_ + ")";
    }
  }
  // A copy would write its own summary to the same string when destroyed.
  TypeCheck(const TypeCheck&) = delete;
  TypeCheck& operator=(const TypeCheck&) = delete;

  // Reads the field with two fallbacks: a stored 0 gives 0 and 0, a stored 1 gives 1 and 1, so
  // only a value the reader rejected gives 0 and then 1.
  void Int(const json& o, const char* key, const std::string& at) {
    // The reader gives its fallback for anything but a whole number in range.
    if (o.contains(key) && JsonText::Int(o, key, 0) == 0 && JsonText::Int(o, key, 1) == 1) {
      Note(at + key);
    }
  }
  void String(const json& o, const char* key, const std::string& at) {
    if (o.contains(key) && !o[key].is_string()) Note(at + key);
  }
  void List(const json& o, const char* key, const std::string& at) {
    if (!o.contains(key)) return;
    const json& list = o[key];
    if (!list.is_array()) {
      Note(at + key);
      return;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (!list[i].is_object()) Note(at + key + "[" + std::to_string(i) + "]");
    }
  }
  bool on() const { return out_ != nullptr; }

 private:
  void Note(const std::string& at) {
    // Keeps the first note in order of checking, not of position in the file: an event's bad field
    // is noted before a bad "goal" of its own stage.
    if (count_++ == 0) first_ = at;
  }
  std::string* out_;
  int count_ = 0;
  std::string first_;
};

// Builds the path prefix of a list entry, ending in a dot so that a key can follow: "stages[2]."
// with "gimmicks" and 0 gives "stages[2].gimmicks[0].".
std::string At(const std::string& prefix, std::string_view list, std::size_t i) {
  return prefix + std::string(list) + "[" + std::to_string(i) + "].";
}

// Fills a record from each object of the array field `key`; `fill` gets the entry's index.
template <class Record, class Fill>
std::vector<Record> ReadList(const json& object, std::string_view key, Fill fill) {
  std::vector<Record> out;
  const json* list = JsonText::Array(object, key);
  if (!list) return out;
  out.reserve(list->size());
  for (std::size_t i = 0; i < list->size(); ++i) {
    const json& entry = (*list)[i];
    // A skipped entry still advances i, so the index given to `fill` is the position in the file,
    // which may be higher than the record's place in `out`.
    if (!entry.is_object()) continue;
    Record r;
    fill(entry, r, i);
    out.push_back(std::move(r));
  }
  return out;
}

// Serves gimmicks and obstacles alike: Event needs only the members `name` and
// `distanceToTrigger`.
template <class Event>
std::vector<Event> ReadEvents(const json& stage, const char* key, const std::string& at,
                              TypeCheck& check) {
  return ReadList<Event>(stage, key, [&](const json& e, Event& event, std::size_t i) {
    event.name = JsonText::String(e, "name");
    event.distanceToTrigger = JsonText::Int(e, "distanceToTrigger");
    // Leaves before the path is built, so a parse without a problem string does no work for
    // reports.
    if (!check.on()) return;
    const std::string where = At(at, key, i);
    check.String(e, "name", where);
    check.Int(e, "distanceToTrigger", where);
  });
}

void FillStage(const json& j, Stage& s, const std::string& at, TypeCheck& check) {
  s.stage = JsonText::Int(j, "stage");
  s.background = JsonText::String(j, "background");
  s.bgm = JsonText::String(j, "bgm");
  s.mobcar = JsonText::Int(j, "mobcar");
  s.goal = JsonText::Int(j, "goal");
  s.gimmicks = ReadEvents<Gimmick>(j, "gimmicks", at, check);
  s.obstacles = ReadEvents<Obstacle>(j, "obstacles", at, check);
  if (!check.on()) return;
  for (const char* key : {"stage", "mobcar", "goal"})
    check.Int(j, key, at);
  for (const char* key : {"background", "bgm"})
    check.String(j, key, at);
  for (const char* key : {"gimmicks", "obstacles"})
    check.List(j, key, at);
}

}  // namespace

std::optional<Level> StageData::ParseLevel(std::string_view text, std::string* typeProblems) {
  json doc;
  // Returns before a TypeCheck exists, so malformed text leaves `typeProblems` as it was.
  if (!JsonText::Parse(text, doc) || !doc.is_object()) return std::nullopt;
  TypeCheck check(typeProblems);
  Level level;
  level.stages = ReadList<Stage>(doc, "stages", [&check](const json& e, Stage& s, std::size_t i) {
    FillStage(e, s, check.on() ? At("", "stages", i) : std::string(), check);
  });
  if (check.on()) check.List(doc, "stages", "");
  return level;
}

std::optional<CommentData> StageData::ParseComments(std::string_view text,
                                                    std::string* typeProblems) {
  json doc;
  if (!JsonText::Parse(text, doc) || !doc.is_object()) return std::nullopt;
  TypeCheck check(typeProblems);
  CommentData data;
  data.comments =
      ReadList<Comment>(doc, "comments", [&check](const json& e, Comment& c, std::size_t i) {
        c.text = JsonText::String(e, "text");
        if (check.on()) check.String(e, "text", At("", "comments", i));
      });
  if (check.on()) check.List(doc, "comments", "");
  return data;
}

std::optional<Level> StageData::LoadLevel(int level) {
  std::string path = Consts::Format(Consts::FORMAT_DATA_FILENAME, level);
  auto text = Resources::LoadText(path);
  if (!text) return std::nullopt;
  std::string problems;
  auto parsed = ParseLevel(*text, &problems);
  if (!parsed) Log::Error("level file " + path + " is not valid level data");
  // Not reached with problems for a malformed file, so one file logs either the error or the
  // warning.
  if (!problems.empty()) Log::Warning("level file " + path + ": " + problems);
  return parsed;
}

std::optional<CommentData> StageData::LoadComments(std::string_view path) {
  auto text = Resources::LoadText(path);
  if (!text) return std::nullopt;
  std::string problems;
  auto parsed = ParseComments(*text, &problems);
  if (!parsed) Log::Error("comment file " + std::string(path) + " is not valid comment data");
  if (!problems.empty()) Log::Warning("comment file " + std::string(path) + ": " + problems);
  return parsed;
}

// The result points into `level`, so it is valid only while that level lives and its stage list is
// unchanged.
const Stage* StageData::FindStage(const Level& level, int stage) {
  for (const Stage& s : level.stages) {
    if (s.stage == stage) return &s;
  }
  return nullptr;
}

const Comment* StageData::RandomComment(const std::vector<Comment>& comments) {
  if (comments.empty()) return nullptr;
  return &comments[static_cast<std::size_t>(Random::Range(0, static_cast<int>(comments.size())))];
}

// Returns a reference to either a comment's text or `fallback` itself, so both must outlive its
// use; a temporary fallback is gone after the calling statement.
const std::string& StageData::RandomCommentText(const std::vector<Comment>& comments,
                                                const std::string& fallback) {
  const Comment* comment = RandomComment(comments);
  // An empty text has no non-blank character either, so it takes the fallback too.
  if (!comment || comment->text.find_first_not_of(" \t\r\n") == std::string::npos) return fallback;
  return comment->text;
}

}  // namespace meander
