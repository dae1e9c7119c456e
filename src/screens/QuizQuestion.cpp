/*
 * Names the two fields of a quiz question for the registry.
 */
#include "screens/QuizQuestion.h"

#include "platform/Registry.h"

void QuizQuestion::describe(platform::RecordDescribe<QuizQuestion>& d) {
    d.field<&QuizQuestion::Image>("Image").field<&QuizQuestion::Answer>("Answer");
}
