// The review request shown over the stage-cleared button after stage 10.
#include "menus/PauseMenu.h"

#include "menus/MenuSteps.h"
#include "platform/system/Links.h"
#include "state/Consts.h"
#include "state/GameController.h"

namespace meander {

using menu_steps::SetActive;

void PauseMenu::OnClickReviewApp() {
  SetActive(objReview, false);
  Links::Open(Consts::URL_REVIEW_APP_ANDROID);
  GameController::GetInstance()->SetAlreadyRequestReviewApp();
}

void PauseMenu::OnClickCancelReviewApp() {
  SetActive(objReview, false);
}

}  // namespace meander
