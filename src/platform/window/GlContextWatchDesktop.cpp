#include "platform/window/GlContextWatch.h"

namespace meander {

// A desktop driver keeps its contexts: there is nothing to hear.
void GlContextWatch::Listen() {
  listening_ = true;
}

void GlContextWatch::Stop() {
  listening_ = false;
}

}  // namespace meander
