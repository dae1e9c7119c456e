#pragma once
// One exam-paper record as the authors type it in: its storage link and the four texts of its
// menu row. Read by Geneator, which makes one row a record.
#include <string>

namespace platform {
template <class R>
class RecordDescribe;
}  // namespace platform

struct GenElement {
    std::string Linku;  // the row's FilesSet.mUri
    std::string Lenda;  // label 0; "Tik" is shown as "Informatikë"
    std::string Viti;   // label 2, after the month
    std::string Muaji;  // label 2, before the year
    std::string Grupi;  // label 1
    std::string Numri;  // label 3

    static void describe(platform::RecordDescribe<GenElement>& d);
};
