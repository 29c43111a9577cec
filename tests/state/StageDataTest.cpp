// Level and comment files onto their records: the mapping rules, the stage lookup and the
// random comment choice.

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/resources/Resources.h"
#include "state/StageData.h"
#include "support/TestWorld.h"

namespace meander::test {
namespace {

// Feeds JSON text and files to StageData and checks what comes back. ParseLevel and ParseComments
// take the text itself, so the mapping rules are tested without touching the disk. Faults come out
// at three depths: unusable text gives no result, a field of the wrong type reads as its default
// and is counted in a problems string, and a stage with unplayable values is left out and listed
// as refused. The loader tests write files under a temporary folder, point Resources at it before
// loading, and read the outcome from the returned record and the fixture's captured log.
class StageDataTest : public WorldTest {};

// Both gimmicks sit at distance 200, so two events at one place are both kept, in file order. The
// unknown field "extra" neither fails the parse nor drops the stage.
TEST_F(StageDataTest, ALevelFileMapsOntoItsRecordsByFieldName) {
  auto level = StageData::ParseLevel(R"({
    "stages": [{
      "stage": 3, "background": "Desert", "bgm": "desert", "mobcar": 2, "goal": 1500,
      "extra": "ignored",
      "gimmicks": [{"name": "THROW_RUBBISH", "distanceToTrigger": 200},
                   {"name": "NORMAL", "distanceToTrigger": 200}],
      "obstacles": [{"name": "TRASH_BAG", "distanceToTrigger": 50}]
    }]})");
  ASSERT_TRUE(level);
  // The size is asserted, not just expected, because the lines below index into the list.
  ASSERT_EQ(level->stages.size(), 1u);
  const Stage& s = level->stages[0];
  EXPECT_EQ(s.stage, 3);
  EXPECT_EQ(s.background, "Desert");
  EXPECT_EQ(s.bgm, "desert");
  EXPECT_EQ(s.mobcar, 2);
  EXPECT_EQ(s.goal, 1500);
  ASSERT_EQ(s.gimmicks.size(), 2u);
  EXPECT_EQ(s.gimmicks[0].name, "THROW_RUBBISH");
  EXPECT_EQ(s.gimmicks[1].distanceToTrigger, 200);
  ASSERT_EQ(s.obstacles.size(), 1u);
  EXPECT_EQ(s.obstacles[0].name, "TRASH_BAG");
}

// The second record has only a goal, so its stage number reads as 0 and it still counts as a
// record. An empty object is a valid level with no stages, which differs from text that cannot be
// parsed.
TEST_F(StageDataTest, MissingFieldsReadAsEmptyOrZero) {
  // A goal each: a stage without one is refused (below).
  auto level = StageData::ParseLevel(R"({"stages": [{"stage": 4, "goal": 100}, {"goal": 100}]})");
  ASSERT_TRUE(level);
  ASSERT_EQ(level->stages.size(), 2u);
  EXPECT_TRUE(level->stages[0].gimmicks.empty());
  EXPECT_TRUE(level->stages[0].obstacles.empty());
  EXPECT_EQ(level->stages[0].background, "");
  EXPECT_EQ(level->stages[1].stage, 0);
  EXPECT_TRUE(StageData::ParseLevel("{}")->stages.empty());
}

// Stage 3 appears twice, with goals 300 and 999, and the lookup must give 300. Stage 2 lies
// between two present numbers, so a lookup that settled for a neighbour would show up here.
TEST_F(StageDataTest, TheFirstRecordOfAStageWins) {
  auto level = StageData::ParseLevel(
      R"({"stages": [{"stage": 1, "goal": 10}, {"stage": 3, "goal": 300},
                     {"stage": 3, "goal": 999}]})");
  ASSERT_TRUE(level);
  ASSERT_NE(StageData::FindStage(*level, 3), nullptr);
  EXPECT_EQ(StageData::FindStage(*level, 3)->goal, 300);
  EXPECT_EQ(StageData::FindStage(*level, 2), nullptr);
}

// Each misspelt name carries a value that would be noticed if it were taken: "Stages" would bring
// a goal of 9, "Stage" a number of 2 and "GOAL" a goal of 5. Only the exact names count, which
// leaves stage 0 with goal 7.
TEST_F(StageDataTest, FieldNamesAreCaseSensitive) {
  auto level = StageData::ParseLevel(R"({"Stages": [{"stage": 1, "goal": 9}],
                                         "stages": [{"Stage": 2, "GOAL": 5, "goal": 7}]})");
  ASSERT_TRUE(level);
  ASSERT_EQ(level->stages.size(), 1u);
  EXPECT_EQ(level->stages[0].stage, 0);
  EXPECT_EQ(level->stages[0].goal, 7);
}

TEST_F(StageDataTest, MalformedInputReadsAsAbsentOrDefaultsWithoutACrash) {
  struct Case {
    const char* name;
    std::string text;
    bool present;
    std::size_t stages;
  };
  // The brackets balance, so this is well-formed JSON and only its 10000 levels of nesting can
  // make it unreadable.
  std::string deep = "{\"stages\": " + std::string(10000, '[') + std::string(10000, ']') + "}";
  // One mebibyte of text in a single field of an otherwise good stage, which must still load.
  std::string huge = R"({"stages": [{"stage": 1, "goal": 9, "background": ")" +
                     std::string(1 << 20, 'x') + R"("}]})";
  // "present" tells whether the parse gives a level at all, "stages" how many records survive in
  // it. A wrong type inside a readable object keeps the level: of the four entries 1, "two", null
  // and a record, one stage remains. The binary text is built with an explicit length of 10
  // because its last two bytes are zeros, which would otherwise end the string early.
  const Case cases[] = {
      {"empty file", "", false, 0},
      {"truncated", R"({"stages": [{"stage": 1, "goal")", false, 0},
      {"not an object", "[1, 2]", false, 0},
      {"a number where the list belongs", R"({"stages": 5})", true, 0},
      {"wrong types inside", R"({"stages": [{"stage": "1", "goal": 500, "bgm": 3,
                                  "gimmicks": {"name": "NORMAL"}}]})",
       true, 1},
      {"entries that are not records", R"({"stages": [1, "two", null, {"stage": 4, "goal": 9}]})",
       true, 1},
      {"deep nesting", deep, false, 0},
      {"huge string", huge, true, 1},
      {"binary", std::string("\x89PNG\r\n\x1a\n\0\0", 10), false, 0},
      {"numbers out of range", R"({"stages": [{"stage": 1e40, "goal": 99999999999}]})", true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto level = StageData::ParseLevel(c.text);
    ASSERT_EQ(level.has_value(), c.present);
    if (!level) continue;
    ASSERT_EQ(level->stages.size(), c.stages);
    for (const Stage& s : level->stages) {
      EXPECT_GE(s.goal, 0);
    }
  }
  // The loop above checked only counts, so the same text is parsed again to look at the fields.
  // Its goal of 500 is what keeps the stage, while the text "1" does not become stage number 1.
  // The dereference relies on the loop's fatal assertions, which leave the test if this case gave
  // no level.
  auto wrong = StageData::ParseLevel(R"({"stages": [{"stage": "1", "goal": 500, "bgm": 3,
                                          "gimmicks": {"name": "NORMAL"}}]})");
  EXPECT_EQ(wrong->stages[0].stage, 0);
  EXPECT_EQ(wrong->stages[0].bgm, "");
  EXPECT_TRUE(wrong->stages[0].gimmicks.empty());
}

TEST_F(StageDataTest, FieldsOfTheWrongTypeAreSummedUpWhileTheRestStillReads) {
  struct Case {
    const char* text;
    std::string problems;
  };
  // The third case adds up to 4: a stage of 1.5, a bgm of 3, an object where the gimmicks list
  // belongs, and the 7 among the stages. Its missing goal is not counted, since an absent field is
  // not one of the wrong type. The path named is that of the first fault in the text.
  const Case levels[] = {
      {R"({"stages": [{"stage": 1, "background": "Desert", "goal": 900}]})", ""},
      {R"({"stages": [{"stage": 1, "goal": "1000"}]})",
       "1 field of the wrong type, read as defaults (first stages[0].goal)"},
      {R"({"stages": [{"stage": 1.5, "bgm": 3, "gimmicks": {}}, 7]})",
       "4 fields of the wrong type, read as defaults (first stages[0].stage)"},
      {R"({"stages": [{"stage": 2, "obstacles": [{"name": 1, "distanceToTrigger": 400}]}]})",
       "1 field of the wrong type, read as defaults (first stages[0].obstacles[0].name)"},
      {R"({"stages": "all of them"})",
       "1 field of the wrong type, read as defaults (first stages)"},
  };
  for (const Case& c : levels) {
    SCOPED_TRACE(c.text);
    // The marker text proves that a clean file leaves the caller's string untouched; an empty
    // string in the table stands for that outcome.
    std::string problems = "not set";
    ASSERT_TRUE(StageData::ParseLevel(c.text, &problems));
    EXPECT_EQ(problems, c.problems == "" ? "not set" : c.problems);
  }
  std::string problems;
  auto comments =
      StageData::ParseComments(R"({"comments": [{"text": "a"}, {"text": 7}]})", &problems);
  ASSERT_TRUE(comments);
  // The entry whose text is the number 7 stays in the list, so positions still match the file.
  EXPECT_EQ(comments->comments.size(), 2u);
  EXPECT_EQ(problems, "1 field of the wrong type, read as defaults (first comments[1].text)");

  // A loader says so once per load, naming the file.
  TempDir dir;
  // An output file stream does not create folders, so without this the write below would fail
  // without a word and the load would find nothing.
  std::filesystem::create_directories(dir.File("data"));
  std::ofstream(dir.File("data/level1.json")) << levels[2].text;
  Resources::SetContentDir(dir.path());
  // Cleared just before the load so that the count covers that load alone. Only warnings are
  // counted, because this file's stage also lacks a goal and is refused, which is logged as an
  // error.
  logs.Clear();
  ASSERT_TRUE(StageData::LoadLevel(1));
  EXPECT_EQ(logs.Count(LogLevel::Warning), 1);
  EXPECT_TRUE(logs.Contains("level file data/level1: 4 fields of the wrong type"));
}

// A stage whose values mean nothing playable is refused as a missing one is, with one line
// naming the file, the stage and the field; the file's other stages load. Stage 1 is the good
// one of each file, stage 2 holds the fault.
TEST_F(StageDataTest, AStageOutsideItsMeaningIsRefusedNamingItsFieldAndTheRestLoads) {
  struct Case {
    const char* what;
    std::string stage2;  // the fields of stage 2
    const char* field;   // named in the refusal; nullptr when the stage is fine
  };
  // These cases mark the edges. With a goal of 1550, 4 mob cars pass and 5 do not; an event at
  // 1550 passes and one at 1551 does not. A goal of 1.5 is first read as the default 0 and then
  // refused for being 0, so the message shows 0 and not the value in the file.
  const Case cases[] = {
      {"a goal of 0, cleared at the start", R"("goal": 0)", "\"goal\" is 0"},
      {"a goal below 0", R"("goal": -5)", "\"goal\" is -5"},
      {"no goal at all", R"("mobcar": 0)", "\"goal\" is 0"},
      {"a goal that is no whole number", R"("goal": 1.5)", "\"goal\" is 0"},
      {"fewer mob cars than none", R"("goal": 1550, "mobcar": -1)", "\"mobcar\" is -1"},
      {"a billion mob cars", R"("goal": 1550, "mobcar": 1000000000)",
       "\"mobcar\" is 1000000000, more than the 4"},
      {"one mob car more than the course holds", R"("goal": 1550, "mobcar": 5)", "\"mobcar\" is 5"},
      {"as many mob cars as it holds", R"("goal": 1550, "mobcar": 4)", nullptr},
      {"mob cars on a course too short for any", R"("goal": 100, "mobcar": 1)", "\"mobcar\" is 1"},
      {"a gimmick beyond the goal",
       R"("goal": 1550, "gimmicks": [{"name": "NORMAL", "distanceToTrigger": 300},
                                     {"name": "SPIN_DRIVE", "distanceToTrigger": 1551}])",
       "\"gimmicks[1].distanceToTrigger\" is 1551, beyond the goal at 1550"},
      {"an obstacle before the start",
       R"("goal": 1550, "obstacles": [{"name": "TRASH_BAG", "distanceToTrigger": -1}])",
       "\"obstacles[0].distanceToTrigger\" is -1, below 0"},
      {"an event at the goal itself",
       R"("goal": 1550, "obstacles": [{"name": "TRASH_BAG", "distanceToTrigger": 1550}])", nullptr},
  };
  TempDir dir;
  std::filesystem::create_directories(dir.File("data"));
  Resources::SetContentDir(dir.path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = R"({"stages": [{"stage": 1, "goal": 900, "mobcar": 2},
                                            {"stage": 2, )" +
                             c.stage2 + "}]}";
    std::vector<std::string> refused;
    auto level = StageData::ParseLevel(text, nullptr, &refused);
    ASSERT_TRUE(level);
    EXPECT_NE(StageData::FindStage(*level, 1), nullptr);
    EXPECT_EQ(StageData::FindStage(*level, 2) != nullptr, c.field == nullptr);
    if (!c.field) {
      // The message after << is evaluated only when the check fails, so front() is never called on
      // an empty list.
      EXPECT_TRUE(refused.empty()) << refused.front();
      continue;
    }
    ASSERT_EQ(refused.size(), 1u);
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(refused[0].rfind("stage 2: ", 0), 0u) << refused[0];
    EXPECT_NE(refused[0].find(c.field), std::string::npos) << refused[0];

    // Loaded from the content folder: one error line, naming the file.
    std::ofstream(dir.File("data/level1.json")) << text;
    logs.Clear();
    ASSERT_TRUE(StageData::LoadLevel(1));
    ASSERT_EQ(logs.Count(LogLevel::Error), 1);
    // Stricter than the search above: the field must follow directly after the file and stage.
    EXPECT_TRUE(logs.Contains("level file data/level1 stage 2: " + std::string(c.field)))
        << logs.Texts().front();
  }
}

// With 4000 draws over four entries each is due 1000, with a standard deviation of about 27, so a
// margin of 150 leaves room for chance. The entry without a text takes part as an empty one. A
// text never drawn would be missing from the map, but the other three would then average 1333 and
// fail.
TEST_F(StageDataTest, CommentsParseAndAreChosenUniformly) {
  auto data = StageData::ParseComments(
      R"({"comments": [{"text": "a"}, {"text": "b"}, {"text": "c"}, {"nope": 1}]})");
  ASSERT_TRUE(data);
  ASSERT_EQ(data->comments.size(), 4u);
  EXPECT_EQ(data->comments[3].text, "");
  std::map<std::string, int> seen;
  for (int i = 0; i < 4000; ++i)
    ++seen[StageData::RandomComment(data->comments)->text];
  for (const auto& [text, n] : seen)
    EXPECT_NEAR(n, 1000, 150) << text;
  EXPECT_EQ(StageData::RandomComment({}), nullptr);
  EXPECT_TRUE(StageData::ParseComments("{}")->comments.empty());
  EXPECT_FALSE(StageData::ParseComments("nope"));
}

// White space decides only whether a text counts as blank; a text with words in it comes back with
// its surrounding spaces.
TEST_F(StageDataTest, ACommentsTextFallsBackWhenThereIsNothingToShow) {
  const std::string fallback = "built in";
  struct Case {
    const char* name;
    std::vector<std::string> texts;
    std::string expected;
  };
  const Case cases[] = {
      {"empty list", {}, fallback},
      {"empty text", {""}, fallback},
      {"only white space", {" \t\r\n "}, fallback},
      {"a comment", {"Nice one!"}, "Nice one!"},
      {"a comment with spaces around", {"  hi  "}, "  hi  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Comment> comments;
    for (const std::string& t : c.texts)
      comments.push_back(Comment{t});
    EXPECT_EQ(StageData::RandomCommentText(comments, fallback), c.expected);
  }
  // A blank entry among good ones is drawn as often as any, and each draw still shows words.
  const std::vector<Comment> mixed = {Comment{"a"}, Comment{"   "}, Comment{"b"}};
  std::map<std::string, int> seen;
  for (int i = 0; i < 3000; ++i)
    ++seen[StageData::RandomCommentText(mixed, fallback)];
  // The three keys are "a", "b" and the fallback. Showing the blank text itself would add a
  // fourth, and skipping blank entries in the draw would leave two, at about 1500 each.
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_NEAR(seen[fallback], 1000, 150);
}

// Callers give a level number or a path without its extension, and the loaders find the .json file
// below the content folder. A missing file and a broken one both read as absent.
TEST_F(StageDataTest, LoadersReadFromTheContentDirectory) {
  TempDir dir;
  std::filesystem::create_directories(dir.File("data"));
  std::ofstream(dir.File("data/level2.json")) << R"({"stages": [{"stage": 1, "goal": 800}]})";
  std::ofstream(dir.File("data/level3.json")) << "{broken";
  std::ofstream(dir.File("data/comment1.json")) << R"({"comments": [{"text": "hi"}]})";
  Resources::SetContentDir(dir.path());
  auto level = StageData::LoadLevel(2);
  ASSERT_TRUE(level);
  EXPECT_EQ(level->stages[0].goal, 800);
  EXPECT_FALSE(StageData::LoadLevel(1));  // missing
  EXPECT_FALSE(StageData::LoadLevel(3));  // malformed, logged
  EXPECT_TRUE(logs.Contains("data/level3"));
  auto comments = StageData::LoadComments("data/comment1");
  ASSERT_TRUE(comments);
  EXPECT_EQ(comments->comments[0].text, "hi");
}

TEST_F(StageDataTest, AFileLargerThanGameDataReadsAsAbsent) {
  TempDir dir;
  std::filesystem::create_directories(dir.File("data"));
  {
    std::ofstream out(dir.File("data/level1.json"), std::ios::binary);
    std::string chunk(1 << 20, ' ');
    // The <= writes one chunk more than fit in the limit, so the file is too large whatever the
    // limit is: 8 MiB would give 9 chunks. The enclosing block closes the stream, so every byte is
    // on disk before the load.
    for (std::size_t i = 0; i <= Resources::kMaxTextBytes / chunk.size(); ++i)
      out << chunk;
  }
  Resources::SetContentDir(dir.path());
  EXPECT_FALSE(StageData::LoadLevel(1));
  EXPECT_EQ(logs.Count(LogLevel::Error), 1);
}

}  // namespace
}  // namespace meander::test
