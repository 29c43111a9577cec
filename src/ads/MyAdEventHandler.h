#pragma once
// The callback type of the ad manager's events: no argument, no result. Bind a component's
// handler with MyAdEventHandler::Bind(this, &PauseMenu::OnInterstitialOpened); the same binding
// removes it again.

#include "platform/core/Delegate.h"

namespace meander {

using MyAdEventHandler = Delegate<>;

}  // namespace meander
