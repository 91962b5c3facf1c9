// The desktop game service's achievements: the catalogue (what exists, with its title and
// description) and each achievement's progress, kept in the cloud folder so every installation
// that shares the folder sees them.
//
// Every installation writes only its own file, <cloud>/achievements/<installation>.ach, and
// writes there everything it knows (its own reports and what it read from the others), so
// sync tools never see two writers of one file. The state of an achievement is the highest
// progress found in any file, unlocked if any file says so.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace zem {

struct AchievementInfo {
    std::string id;
    std::string title;
    std::string description;
    struct Translation {
        std::string language;  // "de", "zh-Hans", … (see servicetexts::LanguageCode)
        std::string title;     // empty: the English title (most titles are names)
        std::string description;
    };
    std::vector<Translation> translations;

    // The title and description in `language`, English where there is no translation.
    const std::string& TitleIn(const std::string& language) const;
    const std::string& DescriptionIn(const std::string& language) const;
};

struct AchievementState {
    double progress = 0;  // percent, 0..100
    bool unlocked = false;
    uint64_t unlockedAtMs = 0;  // since the epoch; 0 while locked
};

class AchievementStore {
  public:
    AchievementStore(std::string cloudDir, std::string installationId,
                     std::vector<AchievementInfo> catalogue);

    // Lines "id<TAB>title<TAB>description", each followed by its translations, lines
    // "<TAB>language<TAB>title<TAB>description" (an empty title keeps the English one); blank
    // lines and lines starting with '#' are skipped. Empty with the reason in `error` if the file
    // is missing or malformed.
    static std::vector<AchievementInfo> ParseCatalogue(const std::string& text, std::string& error);
    static std::vector<AchievementInfo> LoadCatalogue(const std::string& path, std::string& error);

    // Reads the own file (once; a damaged one is moved aside and the achievements start over)
    // and every other installation's file (each time).
    void Refresh();

    struct Result {
        bool accepted = false;       // a known achievement and a usable progress
        bool newlyUnlocked = false;  // this report unlocked it
        bool stored = false;         // written to the own file
        std::string error;
    };
    // Raises the achievement's progress to `progress` (never lowers it); 100 or more unlocks.
    Result Report(const std::string& id, double progress, uint64_t nowMs);

    const std::vector<AchievementInfo>& catalogue() const { return catalogue_; }
    const AchievementInfo* Find(const std::string& id) const;
    AchievementState StateOf(const std::string& id) const;
    int unlockedCount() const;

    std::string folder() const;
    std::string OwnFilePath() const;
    // Where a damaged own file was moved this session ("" if none).
    const std::string& brokenPath() const { return brokenPath_; }

  private:
    using States = std::map<std::string, AchievementState, std::less<>>;
    static std::optional<States> Parse(const std::string& text, std::string& why);
    static void Merge(States& into, const States& from);
    void LoadOwn();
    bool WriteOwn(std::string& error);
    void ReportOnce(const std::string& key, const std::string& line);

    std::string cloudDir_;
    std::string id_;
    std::vector<AchievementInfo> catalogue_;
    bool ownLoaded_ = false;
    bool ownProtected_ = false;  // unreadable, not damaged: never written over
    States own_;                 // what this installation writes (everything it knows)
    States others_;              // the other files, as last read
    std::string brokenPath_;
    std::set<std::string> reported_;
};

}  // namespace zem
