#pragma once
// Fires a list of actions one after another: a member is fired only once the one before it
// reports done, and the sequence is done in the frame in which it finds its last member done.
// Members are fired with the base firing, whatever their kind (a member sequence's own Begin
// does not run). An empty list is done as soon as it is fired; empty entries are skipped.
// The sequence's own duration and step time are not used.

#include <vector>

#include "screens/FiniteTimeAction.h"

namespace meander {

class SequenceActions : public FiniteTimeAction {
 public:
  std::vector<Handle<FiniteTimeAction>> actions;
  /// Index of the member whose completion the sequence waits for.
  int m_AnimatingIndex = 0;

  /// Begin(), then fires the sequence itself.
  void FireAction() override;
  /// Back to the first member, and fires it.
  void Begin();
  /// Fires the next member; false, with "All action fired" in the log, when there is none.
  bool MoveToNextAction();
  /// The member at `index`, or nullptr when out of range or empty.
  FiniteTimeAction* GetAction(int index) const;

  void Start() override;
  void Update() override;

 private:
  /// The first index from `index` on whose entry is set (the list's length when none is).
  int SkipEmpty(int index) const;
};

}  // namespace meander
