#pragma once
// A quiz row whose pack "ushtro/" + name is downloaded into the pack cache when missing. Its
// importer draws one quiz from the pack (a random draw, a random draw with exclusions, or a
// section between two pages without a question) and hands it to the quiz screen.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "packs/MenuEntry.h"
#include "platform/Component.h"
#include "platform/Image.h"
#include "platform/Packs.h"
#include "screens/QuizQuestion.h"

class QuizLoad : public platform::Component {
public:
    // The last part of the pack name "ushtro/" + name.
    std::string name;
    // The answer key: entries separated by ","; the last character of each is the letter of the
    // next page with a question.
    std::string answers;
    // Positions in the answer list of the pages without a question.
    std::vector<std::int32_t> missing_points;
    // The section draw.
    bool isShqip = false;
    // Two pages taken out of the pack, and 18 positions that are never drawn.
    bool isEnglish = false;
    // One answer per page of the pack, " " for a page without a question. Built when the entry
    // starts, appended to what the scene put here.
    std::vector<std::string> answers_list;
    // Set at construction; state, not settings of the scene.
    std::int32_t nrQues = 15;
    std::int32_t nrQuesShqip = 20;
    // The questions being drawn, by page position; empty between draws.
    std::map<std::int32_t, QuizQuestion> dict;
    // The base URL of downloads, always from "urlAndroid".
    std::string config_url;

    void created() override;
    // Builds the answer list.
    void started() override;
    void ApplyRemote();
    // Shows the loading overlay, names the pack "ushtro/" + `name` and opens the quiz.
    void LoadPhotos();

    // `answers_list` from `answers` and `missing_points`.
    void GetAnswers();
    // The question of page x: its image and its answer, " " past the end of the answer list.
    QuizQuestion GetValues(std::int32_t x, const platform::Image& sprite) const;
    // One newly drawn page of `images` into `dict`; the last image is never drawn. Adds nothing
    // when every page it may draw is drawn already.
    void rec(const std::vector<platform::Image>& images);
    // As rec, never drawing the excluded positions.
    void recEng(const std::vector<platform::Image>& images);
    // Takes out the element at `index` (the last one when `index` is at or past the end).
    static void RemoveAt(std::vector<platform::Image>& arr, std::int32_t index);
    // The importer: draws a quiz from the held pack and hands it to the quiz screen.
    void load();

    // The positions the random draw with exclusions never draws: 22 to 30 and 63 to 71.
    static bool excluded(std::int32_t position);

    static void describe(platform::Describe<QuizLoad>& d);

    // The entry as the shared routines see it (a press, or a download of its pack alone).
    MenuEntry entry();

private:
    // Draws one page with or without the exclusions.
    void draw_one(const std::vector<platform::Image>& images, bool exclusions);
    std::vector<QuizQuestion> random_draw(const std::vector<platform::Image>& images);
    std::vector<QuizQuestion> section_draw(const std::vector<platform::Image>& images);
    void hand_over(std::vector<QuizQuestion> questions);
    void fault(const char* operation, const std::string& what) const;

    // Never set: quizzes read "urlAndroid" on every platform.
    bool isIOS = false;
    std::string myName;
    platform::SceneObject* loading = nullptr;
    platform::PackHandle mBundle;
};
