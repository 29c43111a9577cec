// Text the game reads from outside: JSON parsing limits, the configuration file and the scripted
// input format.

#include "platform/input/InputScript.h"
#include "platform/resources/Config.h"
#include "platform/resources/JsonText.h"
#include "platform/resources/Resources.h"
#include "support/TestWorld.h"

namespace meander::test {
namespace {

using nlohmann::json;

// Text from outside goes through the JSON reader, the configuration, the resource loader and the
// input script parser, and bad text has to end in a refusal, a default or an error that names the
// problem. Config holds one loaded text as static state, so the tests that use it load their own
// first. A parsed script works in two steps per frame: Apply hands the events of that frame to an
// Input, and BeginFrame then makes them readable as keys, taps, joystick and typed text.
class TextInputsTest : public WorldTest {};

TEST_F(TextInputsTest, JsonParsingRefusesMalformedAndTooDeepText) {
  json j;
  EXPECT_TRUE(JsonText::Parse(R"({"a": [1, {"b": "]"}]})", j));
  EXPECT_FALSE(JsonText::Parse("", j));
  EXPECT_FALSE(JsonText::Parse("{\"a\": ", j));
  EXPECT_FALSE(JsonText::Parse("{} trailing", j));
  // The brackets balance, so depth alone can cause the refusal; exactly kMaxDepth levels still
  // parse below.
  std::string deep(JsonText::kMaxDepth + 1, '[');
  deep += std::string(JsonText::kMaxDepth + 1, ']');
  EXPECT_FALSE(JsonText::Parse(deep, j));
  std::string ok(JsonText::kMaxDepth, '[');
  ok += std::string(JsonText::kMaxDepth, ']');
  EXPECT_TRUE(JsonText::Parse(ok, j));
  // Brackets inside strings do not count as nesting.
  EXPECT_TRUE(JsonText::Parse("{\"s\": \"" + std::string(500, '[') + "\"}", j));
}

TEST_F(TextInputsTest, FieldsReadLenientlyWithTheirFallback) {
  json j = json::parse(R"({"i": 3, "big": 9999999999, "f": 2.5, "whole": 4.0, "s": "x",
                           "b": true, "l": ["a", 1, "b"], "n": null})");
  EXPECT_EQ(JsonText::Int(j, "i"), 3);
  // 9999999999 does not fit an int and 2.5 is not whole, so both give the fallback, while 4.0
  // reads as 4.
  EXPECT_EQ(JsonText::Int(j, "big", -1), -1);
  EXPECT_EQ(JsonText::Int(j, "f", -1), -1);
  EXPECT_EQ(JsonText::Int(j, "whole"), 4);
  EXPECT_EQ(JsonText::Int(j, "s", -1), -1);
  EXPECT_EQ(JsonText::Int(j, "missing", -1), -1);
  EXPECT_EQ(JsonText::Float(j, "f"), 2.5f);
  EXPECT_EQ(JsonText::String(j, "i", "d"), "d");
  EXPECT_TRUE(JsonText::Bool(j, "b"));
  // The number in the list is skipped and the strings keep their order.
  EXPECT_EQ(JsonText::StringList(j, "l"), (std::vector<std::string>{"a", "b"}));
  // A null field counts as no array at all, not as an empty one.
  EXPECT_EQ(JsonText::Array(j, "n"), nullptr);
}

TEST_F(TextInputsTest, ConfigLooksUpDottedPathsWithDefaults) {
  ASSERT_TRUE(Config::LoadFromText(R"({"links": {"twitter": "https://x"}, "ads": {"ids": ["a", "b"],
                                       "latency": 0.5, "on": true}})"));
  EXPECT_EQ(Config::GetString("links.twitter"), "https://x");
  EXPECT_EQ(Config::GetString("links.none", "d"), "d");
  // This path stops at an object, which is not a string, so the default comes back.
  EXPECT_EQ(Config::GetString("links", "d"), "d");
  EXPECT_EQ(Config::GetStringList("ads.ids"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(Config::GetNumber("ads.latency"), 0.5);
  EXPECT_TRUE(Config::GetBool("ads.on"));
  EXPECT_FALSE(Config::LoadFromText("[1]"));
  EXPECT_EQ(Config::GetString("links.twitter"), "https://x");  // a bad text changes nothing
}

TEST_F(TextInputsTest, AConfigValueOfTheWrongTypeReadsAsTheDefaultAndIsLoggedOnce) {
  ASSERT_TRUE(Config::LoadFromText(
      R"({"ads": {"bannerId": 7, "testDevices": "x", "latency": "1", "on": 1, "ids": ["a", 2]}})"));
  logs.Clear();
  // Five values of the wrong type are read three times each, yet only five warnings may appear,
  // not fifteen.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Config::GetString("ads.bannerId", "d"), "d");
    EXPECT_TRUE(Config::GetStringList("ads.testDevices").empty());
    EXPECT_EQ(Config::GetNumber("ads.latency", 2.0), 2.0);
    EXPECT_FALSE(Config::GetBool("ads.on", false));
    // The list keeps its one string, but the number beside it still earns a warning.
    EXPECT_EQ(Config::GetStringList("ads.ids"), std::vector<std::string>{"a"});
  }
  EXPECT_EQ(logs.Count(LogLevel::Warning), 5) << ::testing::PrintToString(logs.Texts());
  EXPECT_TRUE(logs.Contains("configuration: ads.bannerId is not a string"));
  // A new file is looked at afresh.
  ASSERT_TRUE(Config::LoadFromText(R"({"ads": {"bannerId": 7}})"));
  // Loading has reset the memory of what was already reported, so the same path warns a sixth
  // time.
  Config::GetString("ads.bannerId");
  EXPECT_EQ(logs.Count(LogLevel::Warning), 6);
}

TEST_F(TextInputsTest, TheShippedConfigurationLoads) {
  EXPECT_TRUE(Config::Load());
  EXPECT_FALSE(Config::GetString("links.wembrel").empty());
}

TEST_F(TextInputsTest, TextResourcesStayInsideTheContentDirectory) {
  EXPECT_TRUE(Resources::LoadText("data/config").has_value());
  EXPECT_FALSE(Resources::LoadText("data/nothing-here").has_value());
  EXPECT_FALSE(Resources::LoadText("../main/data/config").has_value());
  // This file exists on a Unix system, so the refusal comes from the path rule and not from a
  // missing file.
  EXPECT_FALSE(Resources::LoadText("/etc/passwd").has_value());
  EXPECT_FALSE(Resources::LoadText("").has_value());
}

TEST_F(TextInputsTest, InputScriptEventsApplyInTheirFrame) {
  std::string error;
  // Events need not be in frame order, and comments, blank lines and a carriage return at the end
  // of a line are accepted.
  auto script = InputScript::Parse(
      "# steer right, then pause\n"
      "{\"frame\": 2, \"joystick\": [0.6, -2]}\n"
      "\n"
      "{\"frame\": 1, \"key\": \"escape\"}\n"
      "{\"frame\": 3, \"key\": \"left\", \"down\": true}\n"
      "{\"frame\": 5, \"key\": \"LEFT\", \"down\": false}\n"
      "{\"frame\": 3, \"tap\": \"btnRetry\"}\r\n"
      "{\"frame\": 6, \"text\": \"ab\\u0008c\"}\n"  // a control character is not typed
      "{\"frame\": 6, \"key\": \"Backspace\"}\n"
      "{\"frame\": 6, \"text\": \"d\"}\n",
      error);
  ASSERT_TRUE(script) << error;
  Input input;
  script->Apply(1, input);
  input.BeginFrame(1.0f / 60);
  EXPECT_TRUE(input.GetKeyDown(Key::Escape));
  EXPECT_FALSE(input.hasScriptedJoystick());
  script->Apply(2, input);
  input.BeginFrame(1.0f / 60);
  // A key event without "down" is a short press: Escape went down in frame 1 and is no longer held
  // in frame 2.
  EXPECT_FALSE(input.GetKey(Key::Escape));
  EXPECT_EQ(input.scriptedJoystick(), Vec2(0.6f, -1.0f));  // clamped to [-1, 1]
  script->Apply(3, input);
  input.BeginFrame(1.0f / 60);
  EXPECT_TRUE(input.GetKey(Key::Left));
  EXPECT_EQ(input.tappedNames(), (std::vector<std::string>{"btnRetry"}));
  script->Apply(4, input);
  input.BeginFrame(1.0f / 60);
  // A tap lasts one frame, while Left stays held through this frame, which has no events, until
  // its "down": false arrives.
  EXPECT_TRUE(input.tappedNames().empty());
  EXPECT_TRUE(input.GetKey(Key::Left));
  script->Apply(5, input);
  input.BeginFrame(1.0f / 60);
  // The release was written as "LEFT", so key names match in either case.
  EXPECT_TRUE(input.GetKeyUp(Key::Left));
  EXPECT_EQ(input.typedText(), "");
  script->Apply(6, input);
  input.BeginFrame(1.0f / 60);
  // Events of one frame apply in file order: "ab", the dropped control character and "c" give
  // "abc", the Backspace key adds \b, and "d" comes last.
  EXPECT_EQ(input.typedText(), "abc\bd");
  input.BeginFrame(1.0f / 60);
  // Typed text belongs to a single frame, so a BeginFrame without new events empties it.
  EXPECT_EQ(input.typedText(), "");
}

TEST_F(TextInputsTest, BadInputScriptLinesAreRefusedWithTheirLineNumber) {
  const std::pair<const char*, const char*> cases[] = {
      {"{\"frame\": 1}", "line 1"},
      {"\n{\"joystick\": [0, 0]}", "line 2"},
      {"{\"frame\": -1, \"key\": \"escape\"}", "frame"},
      {"{\"frame\": 1.5, \"key\": \"escape\"}", "frame"},
      {"{\"frame\": 1, \"key\": \"warp\"}", "unknown key"},
      {"{\"frame\": 1, \"joystick\": [1]}", "joystick"},
      {"{\"frame\": 1, \"joystick\": \"up\"}", "joystick"},
      {"{\"frame\": 1, \"tap\": \"\"}", "tap"},
      {"{\"frame\": 1, \"key\": \"a\", \"down\": 1}", "down"},
      {"{\"frame\": 1, \"key\": \"backspace\", \"down\": true}", "not held"},
      {"{\"frame\": 1, \"text\": 5}", "text"},
      {"{\"frame\": 1, \"typed\": \"a\"}", "needs one of"},
      {"[1, 2]", "JSON object"},
      {"frame 1 key escape", "JSON object"},
  };
  for (auto [text, fragment] : cases) {
    SCOPED_TRACE(text);
    std::string error;
    EXPECT_FALSE(InputScript::Parse(text, error));
    EXPECT_NE(error.find(fragment), std::string::npos) << error;
  }
}

TEST_F(TextInputsTest, KeyboardAxesEaseTowardTheirTargetAndSnapWhenReversed) {
  Input input;
  input.SetKeyHeld(Key::Right, true);
  input.BeginFrame(0.1f);
  // The axis moves 3 units a second: 0.1 s gives 0.3.
  EXPECT_NEAR(input.GetAxis("Horizontal"), 0.3f, 1e-5f);
  for (int i = 0; i < 10; ++i)
    input.BeginFrame(0.1f);
  // Ten more frames would add 3.0, but the value stops at exactly 1.
  EXPECT_EQ(input.GetAxis("Horizontal"), 1.0f);
  input.SetKeyHeld(Key::Right, false);
  input.SetKeyHeld(Key::A, true);
  input.BeginFrame(0.1f);
  // Easing back from 1 would give 0.7; a reversed key starts again from zero and reaches -0.3.
  EXPECT_NEAR(input.GetAxis("Horizontal"), -0.3f, 1e-5f);  // through zero at once
  input.SetKeyHeld(Key::A, false);
  input.BeginFrame(0.05f);
  // With no key held the axis returns at the same rate: -0.3 + 0.05 * 3 = -0.15.
  EXPECT_NEAR(input.GetAxis("Horizontal"), -0.15f, 1e-5f);
  input.BeginFrame(1.0f);
  // A step of 3 is far more than the 0.15 left, and it stops at zero without passing it.
  EXPECT_EQ(input.GetAxis("Horizontal"), 0.0f);
  EXPECT_EQ(input.GetAxis("Nonsense"), 0.0f);
}

}  // namespace
}  // namespace meander::test
