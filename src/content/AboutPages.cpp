/*
 * Funnels each page change through Show, which sets pages, label and arrows from one index.
 */
#include "content/AboutPages.h"

#include <algorithm>
#include <string>

namespace meander {

void AboutPages::Show(int page) {
  const int count = static_cast<int>(pages.size());
  // Of four pages, Next at index 3 stays at 3; max keeps the bounds valid without pages.
  current_ = std::clamp(page, 0, std::max(count - 1, 0));
  for (int i = 0; i < count; ++i) {
    if (pages[static_cast<std::size_t>(i)])
      pages[static_cast<std::size_t>(i)]->SetActive(i == current_);
  }
  if (pageLabel) pageLabel->text = std::to_string(current_ + 1) + " / " + std::to_string(count);
  // At either end the arrow that leads nowhere goes.
  if (previous) previous->SetActive(current_ > 0);
  if (next) next->SetActive(current_ < count - 1);
}

}  // namespace meander
