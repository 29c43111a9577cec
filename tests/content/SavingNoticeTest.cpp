// The "can't be saved" line, where a player looks after gaining something: on every page of the
// title and under the game-over and result panels while the store cannot save, gone as soon as
// a save works again. The store fails here as it does for a player whose settings.json is a FIFO:
// nothing can be read from it or written over it until it is a file again.

#include <sys/stat.h>

#include <filesystem>

#include "platform/core/Transform.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Text.h"
#include "screens/SavingNotice.h"
#include "support/MenuTestWorld.h"
#include "support/TitleTestWorld.h"

namespace meander::test {
namespace {

namespace fs = std::filesystem;

// A data directory whose store cannot be saved until Mend() makes it a file again.
class UnsavableStore {
 public:
  UnsavableStore() {
    EXPECT_EQ(mkfifo(dir_.File(SettingsStore::kFileName).c_str(), 0644), 0);
    SettingsStore::Open(dir_.path());
    EXPECT_FALSE(SettingsStore::CanSave());
  }
  ~UnsavableStore() { SettingsStore::OpenInMemory(); }
  void Mend() { fs::remove(dir_.File(SettingsStore::kFileName)); }

 private:
  TempDir dir_;
};

class SavingNoticeTitleTest : public TitleTest {};

TEST_F(SavingNoticeTitleTest, TheTitleSaysSoOnEveryPageUntilASaveWorks) {
  UnsavableStore store;
  OpenTitle();
  EXPECT_TRUE(Shown("textCannotSave"));
  EXPECT_EQ(Obj("txtCannotSave").GetComponent<Text>()->text, SavingNotice::kText);
  Tap("btnCloseHelp");
  Tap("btnStart");
  ASSERT_GE(TimeWhen([this] { return Shown("selectLevelPageParent"); }), 0.0);
  EXPECT_TRUE(Shown("textCannotSave"));

  // The player's next change is saved once the store is a file again, and the line goes.
  store.Mend();
  StepSeconds(1.5);  // the page's transition ends
  Tap("btnBackOnSelectLevelPage");
  ASSERT_GE(TimeWhen([this] { return Shown("topPageParent"); }), 0.0);
  StepSeconds(1.5);
  Tap("btnSound");
  Step();
  EXPECT_TRUE(SettingsStore::CanSave());
  EXPECT_FALSE(Shown("textCannotSave"));
}

TEST_F(SavingNoticeTitleTest, NoLineWhileSavingWorks) {
  TempDir data;
  SettingsStore::Open(data.path());
  OpenTitle();
  EXPECT_FALSE(Shown("textCannotSave"));
  SettingsStore::OpenInMemory();
}

class SavingNoticeEndPanelsTest : public MenuWorldTest {
 protected:
  // The line under the panel the menu's `field` names.
  bool LineShownUnder(Handle<GameObject> PauseMenu::*field) {
    Transform* line = (menu()->*field)->transform().Find("textCannotSave");
    EXPECT_NE(line, nullptr);
    return line && line->gameObject().activeInHierarchy();
  }
  void EndRun(bool won) {
    Step();
    run()->MarkEnded(won);
    run()->Freeze(RunControl::Holder::EndScreens);
    menu()->StartCoroutine(menu()->DisplayGameOver(won));
    Step(16);
  }
};

TEST_F(SavingNoticeEndPanelsTest, TheGameOverPanelSaysSo) {
  UnsavableStore store;
  Open(1, 2);
  EndRun(false);
  ASSERT_TRUE(On(&PauseMenu::objGameOver));
  EXPECT_TRUE(LineShownUnder(&PauseMenu::objGameOver));
}

TEST_F(SavingNoticeEndPanelsTest, TheResultPanelSaysSoUntilASaveWorks) {
  UnsavableStore store;
  Open(1, 2);
  EndRun(true);
  Press("btnClear");
  ASSERT_TRUE(On(&PauseMenu::objResult));
  EXPECT_TRUE(LineShownUnder(&PauseMenu::objResult));
  store.Mend();
  SettingsStore::SetInt("key_retry_count", 0);
  Step();
  EXPECT_FALSE(LineShownUnder(&PauseMenu::objResult));
}

}  // namespace
}  // namespace meander::test
