#include "content/audio/Pitch.h"

#include <utility>

namespace meander::synth {

namespace {

// Pitch class of a letter with an optional sharp or flat; `used` is the characters read.
std::optional<int> PitchClass(std::string_view s, std::size_t& used) {
  if (s.empty()) return std::nullopt;
  static constexpr int kLetters[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  const char c = s[0];
  if (c < 'A' || c > 'G') return std::nullopt;
  int pc = kLetters[c - 'A'];
  used = 1;
  if (s.size() > 1 && (s[1] == '#' || s[1] == 'b')) {
    pc += s[1] == '#' ? 1 : -1;
    used = 2;
  }
  return (pc + 12) % 12;
}

}  // namespace

std::optional<int> Pitch::Note(std::string_view name) {
  std::size_t used = 0;
  auto pc = PitchClass(name, used);
  if (!pc || used + 1 != name.size()) return std::nullopt;
  const char o = name[used];
  if (o < '0' || o > '9') return std::nullopt;
  // B#4 and Cb4 name the notes next door, as musicians expect.
  int midi = 12 * (o - '0' + 1) + *pc;
  if (name[0] == 'B' && name[1] == '#') midi += 12;
  if (name[0] == 'C' && name[1] == 'b') midi -= 12;
  return midi;
}

std::vector<int> Pitch::Chord(std::string_view symbol, int octave) {
  std::size_t used = 0;
  auto pc = PitchClass(symbol, used);
  if (!pc) return {};
  static const std::pair<std::string_view, std::vector<int>> kKinds[] = {
      {"", {0, 4, 7}},       {"m", {0, 3, 7}},        {"7", {0, 4, 7, 10}}, {"maj7", {0, 4, 7, 11}},
      {"m7", {0, 3, 7, 10}}, {"sus2", {0, 2, 7}},     {"sus4", {0, 5, 7}},  {"dim", {0, 3, 6}},
      {"6", {0, 4, 7, 9}},   {"add9", {0, 4, 7, 14}},
  };
  const std::string_view kind = symbol.substr(used);
  for (const auto& [name, intervals] : kKinds) {
    if (name != kind) continue;
    std::vector<int> notes;
    const int root = 12 * (octave + 1) + *pc;
    for (int i : intervals)
      notes.push_back(root + i);
    return notes;
  }
  return {};
}

}  // namespace meander::synth
