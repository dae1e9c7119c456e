#pragma once
// The authors' lesson row generator. At scene start it lists the lesson packs in `path` and, for
// each pack whose name's words give a type in `types` and the group `group`, places a clone of
// `button` under `cavans`: its PhotoLoad names the pack, its child 0 shows the month and year,
// its child 1 the number badge. A fault stops the run at its file; the rows before it stay.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Image.h"

class PhotoGenerator : public platform::Component {
public:
    platform::SceneObject* button = nullptr;
    platform::SceneObject* cavans = nullptr;
    std::string path;
    std::vector<std::int32_t> types;
    std::vector<std::string> possibilities_type;
    std::int32_t group = 0;
    std::vector<std::string> possibilities_group;
    std::vector<std::string> possibilities_month;
    std::vector<std::string> possibilities_year;
    std::vector<platform::Image> images_number;
    std::vector<std::string> possibilities_number;

    // Its start-up step is the run, and nothing else.
    void started() override;
    void Generate();

    static void describe(platform::Describe<PhotoGenerator>& d);

private:
    // A pack file's word positions, by "type", "group", "month", "year" and "number".
    using Positions = std::map<std::string, std::int32_t>;

    // False with the reason when `button` or `cavans` lacks what a row is made of.
    bool template_ready(std::string& fault) const;
    // False with the reason when two words of the name match one list.
    bool read_words(const std::string& file_name, Positions& positions, std::string& fault) const;
    // The rows one file gets, in order; false with the reason on a fault.
    bool make_rows(const std::string& file_name, const Positions& positions, const std::string& folder,
                   std::string& fault);
    void stop(const std::string& listed, const std::string& fault);
};
