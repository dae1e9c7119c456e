/*
 * Orders names by a locale's rules and falls back step by step when ICU cannot provide them. The
 * constructor picks the locale and builds the collator once; compare then uses it, or plain bytes
 * when there is none.
 */
#include "engine/IcuCollation.h"

#include <unicode/coll.h>
#include <unicode/locid.h>

#include <cstdlib>
#include <cstring>

namespace engine {

struct IcuCollation::Collator {
    std::unique_ptr<icu::Collator> icu;
};

std::string collation_locale(const std::string& configured) {
    std::string name = configured;
    if (name.empty()) {
        for (const char* var : {"LC_ALL", "LC_COLLATE", "LANG"}) {
            const char* v = std::getenv(var);
            // A variable that is set but empty counts as unset, and the next one is tried.
            if (v && *v) {
                name = v;
                break;
            }
        }
    }
    // POSIX form: language[_territory][.codeset][@modifier]; ICU takes the codeset-free rest.
    std::string modifier;
    // The modifier is set aside first because it follows the codeset: "sr_RS.UTF-8@latin" becomes
    // "sr_RS.UTF-8", then "sr_RS", and gets "@latin" back at the end.
    if (auto at = name.find('@'); at != std::string::npos) {
        modifier = name.substr(at);
        name.erase(at);
    }
    if (auto dot = name.find('.'); dot != std::string::npos) name.erase(dot);
    if (name.empty() || name == "C" || name == "POSIX") return "";
    return name + modifier;
}

IcuCollation::IcuCollation(const std::string& configured_locale, platform::Log& log)
    : locale_(collation_locale(configured_locale)) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale loc = locale_.empty() ? icu::Locale::getRoot() : icu::Locale::createFromName(locale_.c_str());
    if (loc.isBogus()) {
        log.warning("Collation: unknown locale " + locale_ + "; using the root rules");
        loc = icu::Locale::getRoot();
        locale_.clear();
    }
    collator_ = std::make_unique<Collator>();
    collator_->icu.reset(icu::Collator::createInstance(loc, status));
    if (U_FAILURE(status) || !collator_->icu) {
        log.warning(std::string("Collation: no collator for ") + (locale_.empty() ? "the root locale" : locale_) +
                    " (" + u_errorName(status) + "); names compare by code point");
        // A null collator_ is what tells compare to use byte order.
        collator_.reset();
        return;
    }
    if (status == U_USING_DEFAULT_WARNING && !locale_.empty())
        log.info("Collation: no rules of its own for " + locale_ + "; using the root rules");
    // Drops a warning left by createInstance, so the check below concerns the attribute alone.
    status = U_ZERO_ERROR;
    collator_->icu->setStrength(icu::Collator::TERTIARY);
    collator_->icu->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_OFF, status);
    if (U_FAILURE(status)) log.warning(std::string("Collation: cannot set the attributes: ") + u_errorName(status));
}

// Defined here, where Collator is complete, as unique_ptr needs to delete it.
IcuCollation::~IcuCollation() = default;

int IcuCollation::compare(const std::string& a, const std::string& b) const {
    if (collator_) {
        UErrorCode status = U_ZERO_ERROR;
        UCollationResult r = collator_->icu->compareUTF8(a, b, status);
        // A failed comparison falls through to the byte order below.
        if (U_SUCCESS(status)) return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
    }
    // UTF-8 byte order is code point order.
    int c = a.compare(b);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

}  // namespace engine
