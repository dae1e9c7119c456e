#include "engine/PageTextReader.h"

#include <dlfcn.h>

#include <algorithm>

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

namespace engine {

struct PageTextReader::State {
    tesseract::TessBaseAPI api;
    bool open = false;
};

PageTextReader::PageTextReader() : state_(std::make_unique<State>()) {}

PageTextReader::~PageTextReader() {
    if (state_->open) state_->api.End();
}

namespace {

// A recogniser built with OpenMP runs parts of each page on threads of its own, for the thread
// that asks. Off: the pack tool reads pages on threads of its own, one a thread, and the inner
// threads would only compete with them (alone they cost more than they bring, too). Looked up,
// not linked: a recogniser built without OpenMP has no such call.
void single_threaded_recognition() {
    using SetLevels = void (*)(int);
    if (auto set = reinterpret_cast<SetLevels>(::dlsym(RTLD_DEFAULT, "omp_set_max_active_levels"))) set(0);
}

}  // namespace

bool PageTextReader::open(const std::string& language, std::string& error) {
    single_threaded_recognition();
    if (state_->api.Init(nullptr, language.c_str(), tesseract::OEM_DEFAULT) != 0) {
        error = "the recogniser's model \"" + language + "\" is not installed";
        return false;
    }
    // Whole-page layout, as the recogniser's own command line reads a page.
    state_->api.SetPageSegMode(tesseract::PSM_AUTO);
    state_->api.SetVariable("debug_file", "/dev/null");
    state_->open = true;
    return true;
}

bool PageTextReader::read(const Pixels& pixels, PageTextPage& page, std::string& error) {
    if (!state_->open) {
        error = "the recogniser is not open";
        return false;
    }
    if (pixels.width <= 0 || pixels.height <= 0 || !pixels.rgba) {
        error = "the image has no pixels";
        return false;
    }
    auto& api = state_->api;
    api.SetImage(pixels.rgba.get(), pixels.width, pixels.height, 4, pixels.width * 4);
    if (api.Recognize(nullptr) != 0) {
        error = "the recogniser failed on the image";
        api.Clear();
        return false;
    }
    page.width = pixels.width;
    page.height = pixels.height;
    page.words.clear();
    std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
    int line = -1;
    bool line_start = true;  // lines are counted by the words kept, so a line of none leaves no gap
    if (it) {
        do {
            if (it->Empty(tesseract::RIL_WORD)) continue;
            if (it->IsAtBeginningOf(tesseract::RIL_TEXTLINE)) line_start = true;
            std::unique_ptr<char[]> text(it->GetUTF8Text(tesseract::RIL_WORD));
            int l = 0, t = 0, r = 0, b = 0;
            if (!text || !*text.get() || !it->BoundingBox(tesseract::RIL_WORD, &l, &t, &r, &b)) continue;
            // Keep every box within the image, so the asset always passes its own check.
            l = std::clamp(l, 0, pixels.width);
            r = std::clamp(r, l, pixels.width);
            t = std::clamp(t, 0, pixels.height);
            b = std::clamp(b, t, pixels.height);
            PageTextWord w;
            w.text = text.get();
            // A rule or a smudge can come back as white space alone: no word.
            const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
            while (!w.text.empty() && space(w.text.back())) w.text.pop_back();
            w.text.erase(w.text.begin(), std::find_if_not(w.text.begin(), w.text.end(), space));
            if (w.text.empty()) continue;
            // Cut an overlong word at a character boundary, within the asset's bound.
            std::size_t keep = std::min(w.text.size(), PageTextLimits{}.max_word_bytes);
            if (keep < w.text.size())
                while (keep > 0 && (static_cast<unsigned char>(w.text[keep]) & 0xC0) == 0x80) --keep;
            w.text.resize(keep);
            if (w.text.empty()) continue;
            w.x = l;
            w.y = t;
            w.w = r - l;
            w.h = b - t;
            if (line_start) ++line;
            line_start = false;
            w.line = line;
            page.words.push_back(std::move(w));
        } while (it->Next(tesseract::RIL_WORD));
    }
    api.Clear();
    return true;
}

}  // namespace engine
