#pragma once
// The fixed values of the game: stored yes/no values, the number of stages, the keys of the
// progress store, data paths, tags and the external links. The links are settings: their values
// come from the configuration file once at start-up (ApplySettings) and never change afterwards.

#include <string>

#include "state/Tags.h"

namespace meander {

class Consts {
 public:
  /// The built-in value of the link setting `key` ("links.wembrel", ...).
  static std::string DefaultLink(const char* key);

  static constexpr int STATE_UNKNOWN = -1;
  static constexpr int STATE_OFF = 0;
  static constexpr int STATE_ON = 1;
  static constexpr int MAX_STAGE_NUMBER = 16;
  /// Levels of the campaign, 1 to 3; its last stage is MAX_STAGE_NUMBER of the last.
  static constexpr int MAX_LEVEL_NUMBER = 3;
  static inline const std::string KEY_IS_STAGE_UNLOCKED_STAGE_IN_LEVEL =
      "key_is_stage_unlocked_{0}_in_{1}";
  static inline const std::string KEY_IS_STAGE_CLEARED_STAGE_IN_LEVEL =
      "key_is_stage_cleared_{0}_in_{1}";
  // The best share of the course (percent) and the most stars a stage has seen; stores from
  // before they were kept lack them.
  static inline const std::string KEY_BEST_SHARE_STAGE_IN_LEVEL = "key_best_share_{0}_in_{1}";
  static inline const std::string KEY_BEST_STARS_STAGE_IN_LEVEL = "key_best_stars_{0}_in_{1}";
  static inline const std::string KEY_PLAYING_LEVEL = "key_playing_level";
  static inline const std::string KEY_PLAYING_STAGE = "key_playing_stage";
  static inline const std::string KEY_SOUND_STATE = "key_sound_state";
  static inline const std::string KEY_RETRY_COUNT = "key_retry_count";
  // Spelled as existing players' stores have it.
  static inline const std::string KEY_REQUEST_REVIEW_APP = "key_requets_review_app";
  static inline const std::string KEY_NEED_SHOW_INTERSTITIAL_ON_TOP =
      "key_need_show_interstitial_on_top";
  static inline const std::string KEY_CLEAR_COUNT_SHOW_INTERSTITIAL =
      "key_clear_count_show_interstitial";
  // The keys of the garage, its menus and the settings panels, older than the progress keys:
  // their yes is 3, not STATE_ON. A key ending in _PREFIX is followed by a car or level index
  // in plain decimal ("HealthUpgrade0").
  static inline const std::string KEY_CAR_ID = "CarID";
  static inline const std::string KEY_CAR_OWNED_PREFIX = "Car";
  static inline const std::string KEY_HEALTH_UPGRADE_PREFIX = "HealthUpgrade";
  static inline const std::string KEY_SPEED_UPGRADE_PREFIX = "SpeedUpgrade";
  static inline const std::string KEY_BOOST_UPGRADE_PREFIX = "BoostUpgrade";
  static inline const std::string KEY_TOTAL_COINS = "TotalCoins";
  static inline const std::string KEY_FIRST_RUN = "FirstRun";
  static inline const std::string KEY_DIFFICULTY = "Difficulty";
  static inline const std::string KEY_MAX_STEER = "MaxSteer";
  static inline const std::string KEY_ASPECT = "Aspect";
  static inline const std::string KEY_MUSIC = "Music";
  static inline const std::string KEY_EFFECT = "Effect";
  static inline const std::string KEY_MUSIC_VOLUME = "MusicVolume";
  static inline const std::string KEY_ENGINE_VOLUME = "EngineVolume";
  static inline const std::string KEY_QUALITY = "Quality";
  static inline const std::string KEY_RESOLUTION = "Resolution";
  static inline const std::string KEY_REALISTIC_CONTROL = "RealisticControl";
  static inline const std::string KEY_NATIVE_WIDTH = "NativeWidth";
  static inline const std::string KEY_NATIVE_HEIGHT = "NativeHeight";
  static inline const std::string KEY_LEVEL_ID = "LevelID";
  static inline const std::string KEY_BEST_RECORD_PREFIX = "BestRecord";
  static inline const std::string KEY_SHOW_DISTANCE = "ShowDistance";
  static inline const std::string KEY_COIN_AUDIO = "CoinAudio";
  static inline const std::string KEY_FIRST_HELP = "FirstHelp";
  // Raised by the developer codes of the garage's settings menu and read by nothing: the garage's
  // balance is KEY_TOTAL_COINS.
  static inline const std::string KEY_DEVELOPER_COINS = "Coins";
  static inline const std::string KEY_DEVELOPER_LEVEL_PREFIX = "Level";
  static inline const std::string FORMAT_DATA_FILENAME = "data/level{0}";
  static inline const std::string FORMAT_CUTIN_ICON_FILENAME = "img_oldman_{0}";
  static inline const std::string FORMAT_RESULT_COMMENT_FILENAME = "data/comment{0}";
  static inline const std::string FORMAT_GAMEOVER_COMMENT_FILENAME = "data/gameovercomment";
  static inline const std::string FORMAT_CUTIN_COMMENT_FILENAME = "data/cutincomment{0}";
  // Said when a comment file is missing, empty or holds a blank line: a balloon is never empty.
  static inline const std::string DEFAULT_RESULT_COMMENT = "Well driven! On to the next one.";
  static inline const std::string DEFAULT_GAMEOVER_COMMENT = "Ouch! Keep your eyes on the road.";
  static inline const std::string DEFAULT_CUTIN_COMMENT = "Catch me if you can!";
  static inline const std::string TAG_BG_STAGE_UNLOCKED = "BgStageUnlocked";
  static inline const std::string TAG_IMG_STAGE_CLEARED = "ImgStageCleared";
  static inline const std::string TAG_OBSTACLE = tags::kObstacle;
  static inline std::string URL_WEMBREL = DefaultLink("links.wembrel");
  static inline std::string URL_DULVANE = DefaultLink("links.dulvane");
  static inline std::string URL_TROSK = DefaultLink("links.trosk");
  static inline std::string URL_MORRAPIN = DefaultLink("links.morrapin");
  static inline std::string URL_QUENBY = DefaultLink("links.quenby");
  static inline std::string URL_FALLOWIT = DefaultLink("links.fallowit");
  static inline std::string URL_TWITTER_PAGE = DefaultLink("links.twitter");
  static inline std::string URL_REVIEW_APP_ANDROID = DefaultLink("links.reviewApp");

  /// Takes the eight links from the loaded configuration ("links.*"), keeping the built-in
  /// defaults for any that are absent.
  static void ApplySettings();
  /// Restores the built-in link defaults.
  static void ResetLinks();

  /// `pattern` with "{0}" replaced by `a` (and "{1}" by `b`) in plain decimal.
  static std::string Format(const std::string& pattern, int a);
  static std::string Format(const std::string& pattern, int a, int b);
};

}  // namespace meander
