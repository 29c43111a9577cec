// Events and delegates: subscription order, removal of the same handler on the same object,
// subscribers that were destroyed, and what a raise sees of changes made during it.

#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "support/TestWorld.h"

namespace meander::test {
namespace {

std::vector<std::string>* g_heard = nullptr;

class Listener : public Component {
 public:
  explicit Listener(std::string id) : id_(std::move(id)) {}
  void OnA() { g_heard->push_back(id_ + ".A"); }
  void OnB() { g_heard->push_back(id_ + ".B"); }

 private:
  std::string id_;
};

class DelegateEventTest : public WorldTest {
 protected:
  DelegateEventTest() {
    g_heard = &heard;
    x = scene().CreateObject("X")->AddComponent<Listener>("x");
    y = scene().CreateObject("Y")->AddComponent<Listener>("y");
  }
  ~DelegateEventTest() override { g_heard = nullptr; }
  static Delegate<> A(Listener* l) { return Delegate<>::Bind(l, &Listener::OnA); }
  static Delegate<> B(Listener* l) { return Delegate<>::Bind(l, &Listener::OnB); }
  std::vector<std::string> heard;
  Listener* x;
  Listener* y;
};

TEST_F(DelegateEventTest, RemoveTakesOutTheSameHandlerOnTheSameObjectOnly) {
  Event<> e;
  e += A(x);
  e += B(x);
  e += A(y);
  e += A(x);
  e -= B(y);  // never added: nothing happens
  e -= A(x);  // the last subscription of x.A
  e.Invoke();
  EXPECT_EQ(heard, (std::vector<std::string>{"x.A", "x.B", "y.A"}));
  EXPECT_TRUE(e.Contains(A(x)));
  EXPECT_FALSE(A(x) == A(y));
  EXPECT_FALSE(A(x) == B(x));
}

TEST_F(DelegateEventTest, DestroyedSubscriberIsSkipped) {
  Event<> e;
  e += A(x);
  e += A(y);
  scene().Destroy(&x->gameObject());
  e.Invoke();
  EXPECT_EQ(heard, (std::vector<std::string>{"y.A"}));
  Event<> none;
  none.Invoke();  // nothing happens without subscribers
}

TEST_F(DelegateEventTest, RaiseCallsTheSubscribersAsTheyWereWhenItBegan) {
  Event<> e;
  int key = 0;
  Delegate<> selfRemoving(&key, [&] {
    heard.push_back("self");
    e -= Delegate<>(&key, nullptr);
    e += A(y);
  });
  e += selfRemoving;
  e += A(x);
  e.Invoke();
  EXPECT_EQ(heard, (std::vector<std::string>{"self", "x.A"}));
  heard.clear();
  e.Invoke();
  EXPECT_EQ(heard, (std::vector<std::string>{"x.A", "y.A"}));
}

}  // namespace
}  // namespace meander::test
