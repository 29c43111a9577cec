/*
 * Turns the JSON text of level and comment files into records, and picks stages and comments out
 * of them. A loader fetches the text and hands it to its parser, which fills records leniently
 * through ReadList while a TypeCheck notes wrong-typed fields on the side. ParseLevel then drops
 * the stages StageProblem objects to. The parsers log nothing themselves: they pass problems back
 * through optional out parameters, and the loaders add the file's path and log them or hand them
 * on.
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
  // A null `out` turns the checking off; callers then skip the checks and the building of field
  // paths.
  explicit TypeCheck(std::string* out) : out_(out) {}
  // The summary is written only when the checker goes out of scope, so a parser's caller may read
  // it once the parser has returned, not before. Without problems the string is left as it was,
  // which is why the loaders pass in an empty one.
  ~TypeCheck() {
    if (out_ && count_ > 0) {
      *out_ = std::to_string(count_) + (count_ == 1 ? " field" : " fields") +
              " of the wrong type, read as defaults (first " + first_ + ")";
    }
  }
  // A copy would keep its own count and write its own summary over the same string.
  TypeCheck(const TypeCheck&) = delete;
  TypeCheck& operator=(const TypeCheck&) = delete;

  // Reads the field with two different fallbacks: only a rejected value gives back both. A real 0
  // reads 0 and 0, a real 1 reads 1 and 1, but "abc" reads 0 and then 1 and is noted.
  void Int(const json& o, const char* key, const std::string& at) {
    // The reader gives its fallback for anything but a whole number in range.
    if (o.contains(key) && JsonText::Int(o, key, 0) == 0 && JsonText::Int(o, key, 1) == 1) {
      Note(at + key);
    }
  }
  void String(const json& o, const char* key, const std::string& at) {
    // The contains test has to come first, because operator[] on a const json is undefined for a
    // missing key. A missing field is no type problem; an explicit null is one.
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
    // Keeps the first path noted, which follows the order of the checks and not the order in the
    // file.
    if (count_++ == 0) first_ = at;
  }
  std::string* out_;
  int count_ = 0;
  std::string first_;
};

// The trailing dot lets a field name or a further list be appended: "stages[2]." with "gimmicks"
// and 0 gives "stages[2].gimmicks[0].".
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
    // Skipped entries still use up an index, so `i` is the position in the file even when `out`
    // has fewer records, and reported paths point at the right entry.
    if (!entry.is_object()) continue;
    Record r;
    fill(entry, r, i);
    out.push_back(std::move(r));
  }
  return out;
}

template <class Event>
std::vector<Event> ReadEvents(const json& stage, const char* key, const std::string& at,
                              TypeCheck& check) {
  // Gimmicks and obstacles share these two field names, so one template reads both.
  return ReadList<Event>(stage, key, [&](const json& e, Event& event, std::size_t i) {
    event.name = JsonText::String(e, "name");
    event.distanceToTrigger = JsonText::Int(e, "distanceToTrigger");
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
  // The events are read and checked before the stage's own fields, so with a bad "goal" and a bad
  // gimmick name in one stage the summary names the gimmick first.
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

// The first of `events` that lies before the course or beyond its goal, naming the field.
template <class Event>
std::string EventProblem(const std::vector<Event>& events, const char* list, int goal) {
  for (std::size_t i = 0; i < events.size(); ++i) {
    // Both ends are allowed: with a goal of 1000, events at 0 and at 1000 pass, while -1 and 1001
    // are reported.
    const int d = events[i].distanceToTrigger;
    const std::string field = "\"" + std::string(list) + "[" + std::to_string(i) +
                              "].distanceToTrigger\" is " + std::to_string(d);
    if (d < 0) return field + ", below 0";
    if (d > goal) return field + ", beyond the goal at " + std::to_string(goal);
  }
  return {};
}

// Why `s` cannot be played as it is, naming the field; empty when it can.
std::string StageProblem(const Stage& s) {
  // The goal is tested first because the later tests measure against it. A missing or wrong-typed
  // goal has been read as 0 and ends here. Only the first problem found is returned, so one stage
  // gives one line.
  if (s.goal <= 0) return "\"goal\" is " + std::to_string(s.goal) + ", not above 0";
  if (s.mobcar < 0) return "\"mobcar\" is " + std::to_string(s.mobcar) + ", below 0";
  if (const int most = StageData::MobCarsBefore(s.goal); s.mobcar > most) {
    return "\"mobcar\" is " + std::to_string(s.mobcar) + ", more than the " + std::to_string(most) +
           " a goal at " + std::to_string(s.goal) + " holds";
  }
  if (std::string p = EventProblem(s.gimmicks, "gimmicks", s.goal); !p.empty()) return p;
  return EventProblem(s.obstacles, "obstacles", s.goal);
}

}  // namespace

int StageData::MobCarsBefore(int goal) {
  if (goal <= kFirstMobCarAt) return 0;
  return (goal - 1) / kMobCarEvery + 1;
}

std::optional<Level> StageData::ParseLevel(std::string_view text, std::string* typeProblems,
                                           std::vector<std::string>* refused) {
  json doc;
  if (!JsonText::Parse(text, doc) || !doc.is_object()) return std::nullopt;
  TypeCheck check(typeProblems);
  Level level;
  level.stages = ReadList<Stage>(doc, "stages", [&check](const json& e, Stage& s, std::size_t i) {
    // The path is built only when something will be reported; the checks that would use the empty
    // one are skipped.
    FillStage(e, s, check.on() ? At("", "stages", i) : std::string(), check);
  });
  if (check.on()) check.List(doc, "stages", "");
  // Played as they are, such stages are cleared at the start or never end; read as absent,
  // they are what a missing stage is, and said once where the file is read.
  std::erase_if(level.stages, [refused](const Stage& s) {
    // Refused records go before FindStage can see them, so if the first of two records for stage 3
    // is refused, the second one is found.
    const std::string problem = StageProblem(s);
    if (problem.empty()) return false;
    if (refused) refused->push_back("stage " + std::to_string(s.stage) + ": " + problem);
    return true;
  });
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
        // A comment whose text is missing or empty stays in the list; RandomCommentText deals with
        // it when it is drawn.
        c.text = JsonText::String(e, "text");
        if (check.on()) check.String(e, "text", At("", "comments", i));
      });
  if (check.on()) check.List(doc, "comments", "");
  return data;
}

std::optional<Level> StageData::LoadLevel(int level, std::vector<std::string>* refused) {
  std::string path = Consts::Format(Consts::FORMAT_DATA_FILENAME, level);
  auto text = Resources::LoadText(path);
  if (!text) return std::nullopt;
  std::string problems;
  std::vector<std::string> stages;
  // The lines are collected locally even when the caller passed no list, since the path still has
  // to be put in front. When parsing fails both collections stay empty, so only the error below is
  // logged.
  auto parsed = ParseLevel(*text, &problems, &stages);
  if (!parsed) Log::Error("level file " + path + " is not valid level data");
  if (!problems.empty()) Log::Warning("level file " + path + ": " + problems);
  for (const std::string& stage : stages) {
    const std::string line = "level file " + path + " " + stage + "; the stage is refused";
    if (refused) {
      // Appends without clearing, so a caller can gather the lines of several levels in one
      // vector.
      refused->push_back(line);
    } else {
      Log::Error(line);
    }
  }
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

const Stage* StageData::FindStage(const Level& level, int stage) {
  for (const Stage& s : level.stages) {
    // The pointer refers into `level` and holds only as long as that object and its vector stay
    // unchanged.
    if (s.stage == stage) return &s;
  }
  return nullptr;
}

const Comment* StageData::RandomComment(const std::vector<Comment>& comments) {
  if (comments.empty()) return nullptr;
  // The size is passed as the upper bound, so this relies on Range never returning that bound; the
  // empty case has already left above.
  return &comments[static_cast<std::size_t>(Random::Range(0, static_cast<int>(comments.size())))];
}

const std::string& StageData::RandomCommentText(const std::vector<Comment>& comments,
                                                const std::string& fallback) {
  const Comment* comment = RandomComment(comments);
  // A blank draw is not repeated: with one blank among four comments, about a quarter of the calls
  // give the fallback. The result is a reference to the comment or to `fallback`, so both must
  // outlive its use.
  if (!comment || comment->text.find_first_not_of(" \t\r\n") == std::string::npos) return fallback;
  return comment->text;
}

}  // namespace meander
