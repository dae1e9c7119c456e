#pragma once
// Name comparison on ICU's collator for the current locale, at tertiary strength: case and
// accents count, digits compare as characters ("10" before "2").
#include <memory>
#include <string>

#include "platform/Collation.h"
#include "platform/Log.h"

namespace engine {

// The ICU locale for a configured name or, when empty, for the environment (LC_ALL, then
// LC_COLLATE, then LANG): "sq_AL.UTF-8" -> "sq_AL", "sr_RS@latin" -> "sr_RS@latin". "C", "POSIX"
// and nothing at all give "" (ICU's root rules).
std::string collation_locale(const std::string& configured);

class IcuCollation final : public platform::Collation {
public:
    IcuCollation(const std::string& configured_locale, platform::Log& log);
    ~IcuCollation() override;

    int compare(const std::string& a, const std::string& b) const override;

    // The locale whose rules are in use ("" for the root rules).
    const std::string& locale() const { return locale_; }

private:
    struct Collator;  // ICU's collator, kept out of this header
    std::string locale_;
    std::unique_ptr<Collator> collator_;
};

}  // namespace engine
