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

template <class Record, class Fill>
std::vector<Record> ReadList(const json& object, std::string_view key, Fill fill) {
  std::vector<Record> out;
  const json* list = JsonText::Array(object, key);
  if (!list) return out;
  out.reserve(list->size());
  for (const json& entry : *list) {
    if (!entry.is_object()) continue;
    Record r;
    fill(entry, r);
    out.push_back(std::move(r));
  }
  return out;
}

void FillGimmick(const json& j, Gimmick& g) {
  g.name = JsonText::String(j, "name");
  g.distanceToTrigger = JsonText::Int(j, "distanceToTrigger");
}

void FillObstacle(const json& j, Obstacle& o) {
  o.name = JsonText::String(j, "name");
  o.distanceToTrigger = JsonText::Int(j, "distanceToTrigger");
}

void FillStage(const json& j, Stage& s) {
  s.stage = JsonText::Int(j, "stage");
  s.background = JsonText::String(j, "background");
  s.bgm = JsonText::String(j, "bgm");
  s.mobcar = JsonText::Int(j, "mobcar");
  s.goal = JsonText::Int(j, "goal");
  s.gimmicks = ReadList<Gimmick>(j, "gimmicks", FillGimmick);
  s.obstacles = ReadList<Obstacle>(j, "obstacles", FillObstacle);
}

void FillComment(const json& j, Comment& c) {
  c.text = JsonText::String(j, "text");
}

}  // namespace

std::optional<Level> StageData::ParseLevel(std::string_view text) {
  json doc;
  if (!JsonText::Parse(text, doc) || !doc.is_object()) return std::nullopt;
  Level level;
  level.stages = ReadList<Stage>(doc, "stages", FillStage);
  return level;
}

std::optional<CommentData> StageData::ParseComments(std::string_view text) {
  json doc;
  if (!JsonText::Parse(text, doc) || !doc.is_object()) return std::nullopt;
  CommentData data;
  data.comments = ReadList<Comment>(doc, "comments", FillComment);
  return data;
}

std::optional<Level> StageData::LoadLevel(int level) {
  std::string path = Consts::Format(Consts::FORMAT_DATA_FILENAME, level);
  auto text = Resources::LoadText(path);
  if (!text) return std::nullopt;
  auto parsed = ParseLevel(*text);
  if (!parsed) Log::Error("level file " + path + " is not valid level data");
  return parsed;
}

std::optional<CommentData> StageData::LoadComments(std::string_view path) {
  auto text = Resources::LoadText(path);
  if (!text) return std::nullopt;
  auto parsed = ParseComments(*text);
  if (!parsed) Log::Error("comment file " + std::string(path) + " is not valid comment data");
  return parsed;
}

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

}  // namespace meander
