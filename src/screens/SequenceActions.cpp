/*
 * Walks a list of actions with a single index: firing the sequence fires the first set entry, and
 * Update polls the current one and moves on when it is done.
 */
#include "screens/SequenceActions.h"

#include "platform/system/Log.h"

namespace meander {

int SequenceActions::SkipEmpty(int index) const {
  int n = static_cast<int>(actions.size());
  // A negative index comes back unchanged, and GetAction turns it into nullptr.
  while (index >= 0 && index < n && !actions[static_cast<std::size_t>(index)])
    ++index;
  return index;
}

FiniteTimeAction* SequenceActions::GetAction(int index) const {
  if (index < 0 || index >= static_cast<int>(actions.size())) return nullptr;
  return actions[static_cast<std::size_t>(index)].get();
}

void SequenceActions::Begin() {
  m_AnimatingIndex = SkipEmpty(0);
  if (FiniteTimeAction* first = GetAction(m_AnimatingIndex)) first->FiniteTimeAction::FireAction();
}

void SequenceActions::FireAction() {
  Begin();
  FiniteTimeAction::FireAction();
  // Nothing to wait for.
  if (!GetAction(m_AnimatingIndex)) m_State = State::DONE;
}

bool SequenceActions::MoveToNextAction() {
  // With entries A, empty, B and the index at 0, the search starts at 1 and stops at 2.
  m_AnimatingIndex = SkipEmpty(m_AnimatingIndex + 1);
  FiniteTimeAction* next = GetAction(m_AnimatingIndex);
  if (!next) {
    Log::Info("All action fired");
    return false;
  }
  next->FiniteTimeAction::FireAction();
  return true;
}

void SequenceActions::Start() {
  m_AnimatingIndex = 0;
}

void SequenceActions::Update() {
  if (m_State != State::ANIMATING) return;
  FiniteTimeAction* current = GetAction(m_AnimatingIndex);
  // An entry that went missing while the sequence waited for it is skipped like an empty one.
  if (!current || current->IsDone()) {
    // At most one member is fired per update, even if the next one finishes immediately.
    if (!MoveToNextAction()) m_State = State::DONE;
  }
}

}  // namespace meander
