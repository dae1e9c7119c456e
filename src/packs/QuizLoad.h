#pragma once
// A quiz row whose pack "ushtro/" + name is downloaded into the pack cache when missing. Its
// importer, the question draw, comes with the quiz screen: until then a press ends holding the
// pack.
#include <string>

#include "packs/MenuEntry.h"
#include "platform/Component.h"
#include "platform/Packs.h"

namespace platform {
template <class T>
class Describe;
}  // namespace platform

class QuizLoad : public platform::Component {
public:
    std::string name;
    // The base URL of downloads, always from "urlAndroid".
    std::string config_url;

    void created() override;
    void ApplyRemote();
    // Shows the loading overlay, names the pack "ushtro/" + `name` and opens the quiz.
    void LoadPhotos();

    static void describe(platform::Describe<QuizLoad>& d);

private:
    MenuEntry entry();

    // Never set: quizzes read "urlAndroid" on every platform.
    bool isIOS = false;
    std::string myName;
    platform::SceneObject* loading = nullptr;
    platform::PackHandle mBundle;
};
