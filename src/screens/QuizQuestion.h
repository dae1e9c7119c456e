#pragma once
// One question of a drawn quiz: its page image and its answer letter, "A" to "D", or a single
// space for a page without a question. Made by the quiz draw, read by the quiz screen.
#include <string>

#include "platform/Image.h"

namespace platform {
template <class R>
class RecordDescribe;
}  // namespace platform

struct QuizQuestion {
    platform::Image Image;
    std::string Answer;

    static void describe(platform::RecordDescribe<QuizQuestion>& d);
};
