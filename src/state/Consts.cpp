/*
 * Keeps one table of link keys with their built-in values and pairs it, by position, with the URL
 * fields that hold the links in use. ApplySettings and ResetLinks walk both through LinkAt, while
 * DefaultLink searches the table by key. Format fills numbered placeholders in patterns such as
 * the store keys.
 */
#include "state/Consts.h"

#include <iterator>
#include <string_view>

#include "platform/resources/Config.h"

namespace meander {

namespace {

// Plain pointers let the table be a compile-time constant, so it is ready when the static URL
// fields call DefaultLink during their own initialization.
struct LinkDefault {
  const char* key;
  const char* value;
};

// The store pages of the sister apps, the social page and the game's own store page.
constexpr LinkDefault kLinkDefaults[] = {
    {"links.wembrel", "market://details?id=com.meander.wembrel"},
    {"links.dulvane", "market://details?id=com.meander.dulvane"},
    {"links.trosk", "market://details?id=com.meander.trosk"},
    {"links.morrapin", "market://details?id=com.meander.morrapin"},
    {"links.quenby", "market://details?id=com.meander.quenby"},
    {"links.fallowit", "market://details?id=com.meander.fallowit"},
    {"links.twitter", "https://twitter.com/meandergame"},
    {"links.reviewApp", "market://details?id=com.meander.game"},
};

struct LinkField {
  std::string* field;
  const char* key;
};

LinkField LinkAt(int i) {
  // Entry i must be the field for key i of kLinkDefaults, so a new link goes in at the same place
  // in both.
  static std::string* const fields[] = {&Consts::URL_WEMBREL,      &Consts::URL_DULVANE,
                                        &Consts::URL_TROSK,        &Consts::URL_MORRAPIN,
                                        &Consts::URL_QUENBY,       &Consts::URL_FALLOWIT,
                                        &Consts::URL_TWITTER_PAGE, &Consts::URL_REVIEW_APP_ANDROID};
  return {fields[i], kLinkDefaults[i].key};
}

constexpr int kLinkCount = static_cast<int>(std::size(kLinkDefaults));

void Replace(std::string& s, const std::string& token, int value) {
  std::string text = std::to_string(value);
  for (std::size_t pos = s.find(token); pos != std::string::npos;
       pos = s.find(token, pos + text.size())) {
    s.replace(pos, token.size(), text);
  }
}

}  // namespace

std::string Consts::DefaultLink(const char* key) {
  for (const LinkDefault& d : kLinkDefaults) {
    if (std::string_view(d.key) == key) return d.value;
  }
  return {};
}

void Consts::ResetLinks() {
  for (int i = 0; i < kLinkCount; ++i)
    *LinkAt(i).field = DefaultLink(LinkAt(i).key);
}

void Consts::ApplySettings() {
  for (int i = 0; i < kLinkCount; ++i) {
    // An absent key gives the built-in value, not the field's current one, so an earlier setting
    // does not linger.
    LinkField l = LinkAt(i);
    *l.field = Config::GetString(l.key, DefaultLink(l.key));
  }
}

std::string Consts::Format(const std::string& pattern, int a) {
  std::string s = pattern;
  Replace(s, "{0}", a);
  return s;
}

std::string Consts::Format(const std::string& pattern, int a, int b) {
  // With "key_best_stars_{0}_in_{1}", a = 5 and b = 2, the result is "key_best_stars_5_in_2".
  std::string s = pattern;
  Replace(s, "{0}", a);
  Replace(s, "{1}", b);
  return s;
}

}  // namespace meander
