#pragma once
// Reads the words of a page image with Tesseract, for provim-pack's page-text asset. Only the
// pack tool (and its tests and benchmark) link the recogniser; the app never does.
#include <memory>
#include <string>

#include "engine/ImageDecoder.h"
#include "engine/PageText.h"

namespace engine {

class PageTextReader {
public:
    PageTextReader();
    ~PageTextReader();
    PageTextReader(const PageTextReader&) = delete;
    PageTextReader& operator=(const PageTextReader&) = delete;

    // Loads the model of `language` from the system's model folder; false with a reason.
    bool open(const std::string& language, std::string& error);
    // The words of `pixels` (RGBA rows) into `page.words`, and its size; false with a reason.
    bool read(const Pixels& pixels, PageTextPage& page, std::string& error);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace engine
