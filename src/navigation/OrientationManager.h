#pragma once
// Sets the device orientation and its four auto-rotation permissions, and re-fits the page of
// the lesson viewer or the quiz screen on request.
#include "platform/Component.h"

class OrientationManager : public platform::Component {
public:
    // Landscape-left at once, then free rotation between the two landscape directions.
    void Landscape();
    // Upright at once, then locked upright (upside down is never permitted).
    void Portrait();
    // Fits the lesson viewer's image on show to its scroll view again.
    void ImageSize();
    // Fits the quiz screen's page on show to its scroll view again.
    void ImageSizeQuiz();

    static void describe(platform::Describe<OrientationManager>& d);
};
