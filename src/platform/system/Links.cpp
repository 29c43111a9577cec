/*
 * Vets a link against a short list of schemes, then hands it to the host, or only logs it while
 * launching is off. Open runs the check itself, so callers need not.
 */
#include "platform/system/Links.h"

#include <cctype>

#include "platform/system/Host.h"
#include "platform/system/Log.h"

namespace meander {

bool Links::IsAllowed(std::string_view url) {
  auto colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  // Kept in lower case, so "HTTPS:" matches too.
  std::string scheme;
  for (char c : url.substr(0, colon)) {
    auto u = static_cast<unsigned char>(c);
    if (!std::isalnum(u) && c != '+' && c != '.' && c != '-') return false;
    scheme.push_back(static_cast<char>(std::tolower(u)));
  }
  for (char c : url) {
    auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f) return false;
  }
  std::string_view rest = url.substr(colon + 1);
  if (scheme == "http" || scheme == "https") return rest.size() > 2 && rest.substr(0, 2) == "//";
  if (scheme == "market") return !rest.empty();
  return false;
}

bool Links::Open(std::string_view url) {
  if (!IsAllowed(url)) {
    Log::Error("refused to open link: " + std::string(url));
    return false;
  }
  // Reports success though nothing starts, so headless callers take their normal path.
  if (!launchEnabled_) {
    Log::Info("open link " + std::string(url));
    return true;
  }
  const std::string arg(url);
  std::string error;
  if (!Host::LaunchLink(arg, opener_, error)) {
    Log::Error("cannot open link " + arg + ": " + error);
    return false;
  }
  Log::Info("open link " + arg);
  return true;
}

}  // namespace meander
