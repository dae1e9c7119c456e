#include "QuestionBank.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>

namespace demo {

std::string num(long v) { return v < 0 ? "−" + std::to_string(-v) : std::to_string(v); }

std::string superscript(long v) {
    static const char* digits[] = {"⁰", "¹", "²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹"};
    std::string s = v < 0 ? "⁻" : "", out;
    for (char ch : std::to_string(v < 0 ? -v : v)) s += digits[ch - '0'];
    return s;
}

std::string subscript(long v) {
    static const char* digits[] = {"₀", "₁", "₂", "₃", "₄", "₅", "₆", "₇", "₈", "₉"};
    std::string s;
    for (char ch : std::to_string(v < 0 ? -v : v)) s += digits[ch - '0'];
    return s;
}

void shuffle_options(Question& q, Rng& rng) {
    for (std::size_t i = 0; i < q.options.size(); ++i)
        for (std::size_t k = i + 1; k < q.options.size(); ++k)
            if (q.options[i] == q.options[k])
                throw std::logic_error("two equal options \"" + q.options[i] + "\" in: " + q.text);
    if (q.options.empty()) return;
    std::string right = q.options[0];
    rng.shuffle(q.options);
    q.correct = static_cast<int>(std::find(q.options.begin(), q.options.end(), right) - q.options.begin());
}

namespace {

// The right option first, then the first three candidates that differ from it and each other.
std::vector<std::string> with_distractors(const std::string& right, const std::vector<std::string>& candidates) {
    std::vector<std::string> out{right};
    for (const auto& c : candidates) {
        if (out.size() == 4) break;
        if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
    }
    if (out.size() < 4) throw std::logic_error("too few distinct options for " + right);
    return out;
}

// "2x² − 3x + 1", "x² − 9", "−x² + 4x".
std::string poly2(long a, long b, long c, const std::string& var = "x") {
    std::string s;
    auto term = [&](long k, const std::string& tail) {
        if (k == 0) return;
        bool first = s.empty();
        if (first) s += k < 0 ? "−" : "";
        else s += k < 0 ? " − " : " + ";
        long m = k < 0 ? -k : k;
        if (m != 1 || tail.empty()) s += std::to_string(m);
        s += tail;
    };
    term(a, var + "²");
    term(b, var);
    term(c, "");
    return s.empty() ? "0" : s;
}

// "3x − 7", "x + 2".
std::string poly1(long a, long b, const std::string& var = "x") { return poly2(0, a, b, var); }

std::string frac(long n, long d) {
    if (d < 0) {
        n = -n;
        d = -d;
    }
    if (d == 1) return num(n);
    std::string sign = n < 0 ? "−" : "";
    return sign + "\\frac{" + std::to_string(n < 0 ? -n : n) + "}{" + std::to_string(d) + "}";
}

std::string reduced(long n, long d) {
    long g = std::gcd(n < 0 ? -n : n, d < 0 ? -d : d);
    if (g == 0) g = 1;
    return frac(n / g, d / g);
}

// In parentheses when negative: "(−2)".
std::string par(long v) { return v < 0 ? "(" + num(v) + ")" : num(v); }

std::string binary(long v) {
    if (v == 0) return "0";
    std::string s;
    while (v > 0) {
        s.insert(s.begin(), static_cast<char>('0' + (v & 1)));
        v >>= 1;
    }
    return s;
}

std::string hex(long v) {
    static const char* d = "0123456789ABCDEF";
    if (v == 0) return "0";
    std::string s;
    while (v > 0) {
        s.insert(s.begin(), d[v % 16]);
        v /= 16;
    }
    return s;
}

struct Fixed {
    std::string text;
    std::vector<std::string> options;  // the right one first
    std::vector<std::string> steps;
};

// ---- Gjuhë shqipe dhe letërsi ---------------------------------------------------------------

const std::vector<Fixed>& grammar_items() {
    static const std::vector<Fixed> items = {
        {"Cila nga fjalët e mëposhtme është shkruar drejt?",
         {"përgjigje", "pergjigje", "përgjigjë", "përgjegje"},
         {"Fjala shkruhet me ë në rrokjen e parë dhe me e në fund: për-gji-gje."}},
        {"Cila nga fjalët e mëposhtme është shkruar drejt?",
         {"çështje", "qështje", "cështje", "çështe"},
         {"Fjala fillon me ç dhe ka ë në rrokjen e parë: çësh-tje."}},
        {"Në fjalinë «Motra ime shkruan një letër», kryefjala është:",
         {"motra ime", "shkruan", "një letër", "ime"},
         {"Kryefjala tregon kush e kryen veprimin: kush shkruan? Motra ime."}},
        {"Fjala «mirësjellje» është formuar me:",
         {"kompozim", "prapashtesim", "parashtesim", "parashtesim dhe prapashtesim"},
         {"Fjala përbëhet nga dy tema: mirë + sjellje, pra është formuar me kompozim."}},
        {"Sinonimi i fjalës «i guximshëm» është:",
         {"trim", "i druajtur", "i ngadaltë", "i lodhur"},
         {"Sinonimet kanë kuptim të njëjtë ose të afërt: i guximshëm – trim."}},
        {"Antonimi i fjalës «i gjerë» është:",
         {"i ngushtë", "i gjatë", "i lartë", "i thellë"},
         {"Antonimet kanë kuptim të kundërt: i gjerë – i ngushtë."}},
        {"Shumësi i emrit «qytet» është:",
         {"qytete", "qytetë", "qytetra", "qytetër"},
         {"Emri qytet merr mbaresën -e në shumës: një qytet, disa qytete."}},
        {"Folja «shkoj» në kohën e kryer të thjeshtë, veta I njëjës, është:",
         {"shkova", "shkoja", "kam shkuar", "do të shkoj"},
         {"E kryera e thjeshtë tregon një veprim të mbaruar në të shkuarën: unë shkova."}},
        {"Cila nga fjalitë e mëposhtme është fjali pyetëse?",
         {"Kur do të nisesh për në Durrës?", "Sa bukur është sot!", "Mbylle derën, të lutem.", "Nesër do të bjerë shi."},
         {"Fjalia pyetëse kërkon një përgjigje dhe mbyllet me pikëpyetje."}},
        {"Cila nga fjalët e mëposhtme është formuar me parashtesë?",
         {"pabarazi", "punëtor", "mësues", "hekurudhë"},
         {"Te pabarazi parashtesa pa- i shtohet fjalës barazi; të tjerat kanë prapashtesë ose janë kompozita."}},
        {"Në fjalinë «Deti i kaltër shkëlqente në diell», mbiemri është:",
         {"i kaltër", "deti", "shkëlqente", "në diell"},
         {"Mbiemri tregon një cilësi të emrit: deti (si?) i kaltër."}},
        {"Cili nga emrat e mëposhtëm është i gjinisë femërore?",
         {"shtëpi", "libër", "mal", "qytet"},
         {"Themi: një shtëpi e bukur; shtëpia është emër i gjinisë femërore."}},
        {"Trajta e shquar e emrit «mik» në rasën emërore është:",
         {"miku", "miki", "mikun", "miqtë"},
         {"Në rasën emërore, njëjës, trajta e shquar është miku."}},
        {"Cila nga fjalitë e mëposhtme ka gabim drejtshkrimor?",
         {"Ajo shkoi ne shkollë herët.", "Ata u kthyen vonë në shtëpi.", "Dielli lindi pas kodrave.",
          "Mësuesja na shpjegoi mësimin."},
         {"Parafjala në shkruhet me ë: Ajo shkoi në shkollë herët."}},
        {"Në fjalinë «Ai vrapon shpejt», fjala «shpejt» është:",
         {"ndajfolje", "mbiemër", "folje", "emër"},
         {"Fjala shpejt tregon si kryhet veprimi i foljes, pra është ndajfolje mënyre."}},
        {"Kundrina e drejtë në fjalinë «E lexova librin brenda një jave» është:",
         {"librin", "e lexova", "brenda", "një jave"},
         {"Kundrina e drejtë përgjigjet në pyetjen çfarë?: e lexova (çfarë?) librin."}},
    };
    return items;
}

const std::vector<Fixed>& figure_items() {
    static const std::vector<Fixed> items = {
        {"Figura letrare në vargun «Ti je një yll që ndriçon natën time» është:",
         {"metaforë", "krahasim", "epitet", "hiperbolë"},
         {"Personi quhet drejtpërdrejt «yll», pa fjalën si: kemi metaforë."}},
        {"Figura letrare në fjalinë «Ajo ishte e bardhë si bora» është:",
         {"krahasim", "metaforë", "personifikim", "antitezë"},
         {"Dy gjëra krahasohen me anë të fjalës si: kemi krahasim."}},
        {"Figura letrare në fjalinë «Era këndonte nëpër degët e pishave» është:",
         {"personifikim", "krahasim", "epitet", "hiperbolë"},
         {"Erës i jepet një veprim njerëzor, të kënduarit: kemi personifikim."}},
        {"Figura letrare në fjalinë «Të kam thënë një mijë herë!» është:",
         {"hiperbolë", "metaforë", "krahasim", "epitet"},
         {"Numri zmadhohet qëllimisht për të theksuar mendimin: kemi hiperbolë."}},
        {"Figura letrare mbizotëruese në shprehjen «I vogël nga trupi, i madh nga shpirti» është:",
         {"antitezë", "hiperbolë", "metaforë", "personifikim"},
         {"Vihen përballë dy cilësi të kundërta, i vogël – i madh: kemi antitezë."}},
        {"Vargu me tetë rrokje quhet:",
         {"tetërrokësh", "shtatërrokësh", "njëmbëdhjetërrokësh", "gjashtërrokësh"},
         {"Vargu emërtohet sipas numrit të rrokjeve: tetë rrokje – tetërrokësh."}},
        {"Strofa me katër vargje quhet:",
         {"katrenë", "tercinë", "distik", "oktavë"},
         {"Katrena ka katër vargje; tercina tre, distiku dy, oktava tetë."}},
        {"Rima sipas skemës ABAB quhet:",
         {"rimë e kryqëzuar", "rimë e puthur", "rimë e përmbledhur", "rimë e lirë"},
         {"Vargjet 1 e 3 dhe 2 e 4 rimojnë ndërmjet tyre: rimë e kryqëzuar."}},
    };
    return items;
}

const std::vector<Fixed>& literature_items() {
    static const std::vector<Fixed> items = {
        {"Kush është autori i poemës «Lahuta e Malcís»?",
         {"Gjergj Fishta", "Naim Frashëri", "Ndre Mjeda", "Fan Noli"},
         {"«Lahuta e Malcís» është poema epike e Gjergj Fishtës."}},
        {"Kush është autori i poemës «Bagëti e Bujqësi»?",
         {"Naim Frashëri", "Jeronim De Rada", "Çajupi", "Pashko Vasa"},
         {"Poema «Bagëti e Bujqësi» (1886) është e Naim Frashërit."}},
        {"Kush është autori i romanit «Gjenerali i ushtrisë së vdekur»?",
         {"Ismail Kadare", "Dritëro Agolli", "Jakov Xoxa", "Migjeni"},
         {"Romani «Gjenerali i ushtrisë së vdekur» është i Ismail Kadaresë."}},
        {"Përmbledhja poetike «Vargjet e lira» është e:",
         {"Migjenit", "Lasgush Poradecit", "Asdrenit", "Gjergj Fishtës"},
         {"«Vargjet e lira» është vepra e Millosh Gjergj Nikollës, Migjenit."}},
        {"Kush është autori i «Këngëve të Milosaos»?",
         {"Jeronim De Rada", "Naim Frashëri", "Ndre Mjeda", "Sami Frashëri"},
         {"«Këngët e Milosaos» janë vepra e njohur e Jeronim De Radës."}},
        {"Kush është autori i romanit «Komisari Memo»?",
         {"Dritëro Agolli", "Ismail Kadare", "Haki Stërmilli", "Jakov Xoxa"},
         {"Romani «Komisari Memo» është i Dritëro Agollit."}},
        {"Përmbledhja poetike «Vallja e yjeve» është e:",
         {"Lasgush Poradecit", "Migjenit", "Çajupit", "Fan Nolit"},
         {"«Vallja e yjeve» është përmbledhja e Lasgush Poradecit."}},
        {"Kush është autori i romanit «Sikur t'isha djalë»?",
         {"Haki Stërmilli", "Dritëro Agolli", "Ismail Kadare", "Ernest Koliqi"},
         {"Romani «Sikur t'isha djalë» është i Haki Stërmillit."}},
        {"Libri më i vjetër i shtypur në gjuhën shqipe që njihet sot është:",
         {"«Meshari» i Gjon Buzukut", "«Çeta e profetëve» e Pjetër Bogdanit", "Fjalori i Frang Bardhit",
          "«Abetarja» e Naum Veqilharxhit"},
         {"«Meshari» i Gjon Buzukut (1555) është libri më i vjetër shqip që njihet."}},
        {"Alfabeti i sotëm i gjuhës shqipe u miratua në:",
         {"Kongresin e Manastirit, më 1908", "Kongresin e Drejtshkrimit, më 1972", "Lidhjen e Prizrenit, më 1878",
          "Kuvendin e Vlorës, më 1912"},
         {"Kongresi i Manastirit (1908) miratoi alfabetin me shkronja latine që përdorim sot."}},
        {"Kongresi i Drejtshkrimit të Gjuhës Shqipe u mbajt në Tiranë në vitin:",
         {"1972", "1908", "1944", "1991"},
         {"Kongresi i Drejtshkrimit u mbajt në nëntor të vitit 1972."}},
        {"Cili nga autorët e mëposhtëm i përket Rilindjes Kombëtare?",
         {"Naim Frashëri", "Ismail Kadare", "Gjon Buzuku", "Migjeni"},
         {"Naim Frashëri është poeti kryesor i Rilindjes Kombëtare."}},
        {"Poezia «Himni i Flamurit», që u bë himni kombëtar, u shkrua nga:",
         {"Asdreni", "Ndre Mjeda", "Çajupi", "Fan Noli"},
         {"Teksti i himnit kombëtar është i Aleksandër Stavre Drenovës, Asdrenit."}},
        {"Vepra «Shqipëria ç'ka qenë, ç'është e ç'do të bëhet» është shkruar nga:",
         {"Sami Frashëri", "Naim Frashëri", "Pashko Vasa", "Ismail Qemali"},
         {"Kjo vepër programatike e Rilindjes është e Sami Frashërit."}},
        {"Poema «Lahuta e Malcís» i përket gjinisë:",
         {"epike", "lirike", "dramatike", "publicistike"},
         {"Poema rrëfen ngjarje dhe luftëra në vargje: i përket gjinisë epike."}},
        {"«Kanuni i Lekë Dukagjinit» u mblodh dhe u botua nga:",
         {"Shtjefën Gjeçovi", "Gjergj Fishta", "Faik Konica", "Pashko Vasa"},
         {"Shtjefën Gjeçovi mblodhi normat e Kanunit; ato u botuan më 1933."}},
        {"Kush është autori i poezisë «O moj Shqypni»?",
         {"Pashko Vasa", "Naim Frashëri", "Asdreni", "Ndre Mjeda"},
         {"Poezia «O moj Shqypni, e mjera Shqypni» është e Pashko Vasës."}},
    };
    return items;
}

// ---- Informatikë ----------------------------------------------------------------------------

const std::vector<Fixed>& informatics_items() {
    static const std::vector<Fixed> items = {
        {"Cila nga pajisjet e mëposhtme është pajisje hyrëse?",
         {"Tastiera", "Monitori", "Printeri", "Altoparlantët"},
         {"Pajisjet hyrëse i japin të dhëna kompjuterit; tastiera është e tillë."}},
        {"Sa bite përmban një bajt?",
         {"8", "4", "16", "1024"},
         {"Një bajt = 8 bite."}},
        {"Cili protokoll përdoret për të hapur faqe interneti në mënyrë të sigurt?",
         {"HTTPS", "FTP", "SMTP", "HTTP"},
         {"HTTPS është HTTP me lidhje të enkriptuar."}},
        {"Cila kujtesë e humbet përmbajtjen kur fiket kompjuteri?",
         {"RAM", "ROM", "Disku SSD", "Kujtesa USB"},
         {"RAM-i është kujtesë e përkohshme: pa rrymë, të dhënat humbasin."}},
        {"Cila nga të mëposhtmet është gjuhë programimi?",
         {"Python", "HTML", "Windows", "Excel"},
         {"Python është gjuhë programimi; HTML është gjuhë shënjimi."}},
        {"Në SQL, komanda që merr të dhëna nga një tabelë është:",
         {"SELECT", "INSERT", "DELETE", "UPDATE"},
         {"SELECT lexon rreshta nga tabela; të tjerat i ndryshojnë të dhënat."}},
        {"Cila topologji rrjeti i lidh të gjitha pajisjet me një pajisje qendrore?",
         {"Topologjia yll", "Topologjia unazë", "Topologjia bus", "Topologjia pemë"},
         {"Në topologjinë yll çdo pajisje lidhet me një pajisje qendrore (switch)."}},
        {"Cila nga adresat e mëposhtme është adresë IPv4 e vlefshme?",
         {"192.168.1.25", "192.168.1.256", "300.10.2.1", "192.168.1"},
         {"Një adresë IPv4 ka katër numra nga 0 deri në 255, të ndarë me pika."}},
        {"Detyra kryesore e njësisë qendrore të përpunimit (CPU) është:",
         {"ekzekutimi i instruksioneve të programeve", "ruajtja e përhershme e skedarëve",
          "shfaqja e figurave në ekran", "lidhja me rrjetin pa tela"},
         {"CPU-ja lexon dhe ekzekuton instruksionet e programeve."}},
        {"Cili nga skedarët e mëposhtëm ka më shumë gjasa të jetë një imazh?",
         {"foto.png", "detyra.docx", "kenga.mp3", "programi.exe"},
         {"Prapashtesa .png tregon një skedar imazhi."}},
        {"Sistemi numerik me bazë 16 quhet:",
         {"heksadecimal", "binar", "oktal", "dhjetor"},
         {"Sistemi heksadecimal përdor shifrat 0–9 dhe shkronjat A–F."}},
        {"Një mur zjarri (firewall):",
         {"kontrollon trafikun e rrjetit sipas rregullave të sigurisë", "rrit shpejtësinë e procesorit",
          "ruan kopje rezervë të skedarëve", "zmadhon kujtesën RAM"},
         {"Muri i zjarrit lejon ose ndalon lidhjet sipas rregullave të caktuara."}},
        {"Në një algoritëm, cikli përdoret për:",
         {"përsëritjen e një grupi veprimesh", "marrjen e një vendimi një herë të vetme",
          "përfundimin e programit", "shkrimin e komenteve"},
         {"Cikli përsërit veprimet e tij derisa të plotësohet kushti i daljes."}},
        {"Cili nga këto fjalëkalime është më i sigurt?",
         {"K7#rm!2Qp9", "123456", "emri2005", "fjalekalimi"},
         {"Një fjalëkalim i sigurt është i gjatë dhe ka shkronja, shifra e simbole."}},
        {"Një URL është:",
         {"adresa e një burimi në internet", "një lloj virusi", "një program për përpunimin e tekstit",
          "një pjesë e procesorit"},
         {"URL-ja (p.sh. https://shembull.al) tregon ku ndodhet një burim në internet."}},
        {"Kompresimi i një skedari shërben për:",
         {"zvogëlimin e madhësisë së tij", "rritjen e cilësisë së tij", "fshirjen e tij përfundimisht",
          "mbrojtjen e tij nga viruset"},
         {"Kompresimi e zvogëlon skedarin që të zërë më pak vend ose të dërgohet më shpejt."}},
    };
    return items;
}

Question from_fixed(const Fixed& f) {
    Question q;
    q.text = f.text;
    q.options = f.options;
    q.steps = f.steps;
    q.answer = f.options[0];
    return q;
}

}  // namespace

QuestionBank::QuestionBank(std::string subject_code, std::uint64_t seed)
    : subject_(std::move(subject_code)), rng_(seed, subject_) {
    if (subject_ == "mat") {
        categories_ = {"linear",  "quadratic", "percent", "fraction",    "pythagoras", "circle",
                       "function", "progression", "powers", "logarithm",  "probability", "mean",
                       "angles",  "inequality", "roots",  "system",       "derivative", "vectors"};
    } else if (subject_ == "shq") {
        categories_ = {"grammar", "literature", "figures"};
    } else if (subject_ == "tik") {
        categories_ = {"binary", "facts", "hex", "logic", "code", "facts", "flowchart", "spreadsheet", "units"};
    } else {
        throw std::invalid_argument("unknown subject code \"" + subject_ + "\" (mat, shq or tik)");
    }
}

Question QuestionBank::next() {
    const std::string& c = categories_[turn_ % categories_.size()];
    ++turn_;
    return next(c);
}

Question QuestionBank::next(const std::string& category) {
    try {
        Question q = make(category);
        shuffle_options(q, rng_);
        return q;
    } catch (const std::logic_error& e) {
        throw std::logic_error(subject_ + " question of category " + category + ": " + e.what());
    }
}

int QuestionBank::deal(const std::string& category, int size) {
    auto& deck = decks_[category];
    if (deck.empty()) {
        deck.resize(static_cast<std::size_t>(size));
        std::iota(deck.begin(), deck.end(), 0);
        rng_.shuffle(deck);
    }
    int v = deck.back();
    deck.pop_back();
    return v;
}

Question QuestionBank::make(const std::string& category) {
    if (subject_ == "mat") return math(category);
    if (subject_ == "shq") return language(category);
    return informatics(category);
}

Question QuestionBank::language(const std::string& category) {
    const std::vector<Fixed>* items = &grammar_items();
    if (category == "literature") items = &literature_items();
    else if (category == "figures") items = &figure_items();
    else if (category != "grammar") throw std::invalid_argument("no language category " + category);
    return from_fixed((*items)[static_cast<std::size_t>(deal(category, static_cast<int>(items->size())))]);
}

Question QuestionBank::math(const std::string& category) {
    Rng& r = rng_;
    Question q;
    if (category == "linear") {
        long x = r.range(-6, 9), a = r.range(2, 7), b = r.range(-12, 12);
        if (b == 0) b = 5;
        long c = a * x + b;
        q.text = "Zgjidhni ekuacionin:";
        q.formula = poly1(a, b) + " = " + num(c);
        q.options = with_distractors("x = " + num(x), {"x = " + num(-x), "x = " + num(x + 1), "x = " + num(x - 2),
                                                       "x = " + num(c + b), "x = " + num(x + 3)});
        q.steps = {poly1(a, 0) + " = " + num(c) + (b > 0 ? " − " : " + ") + std::to_string(b < 0 ? -b : b),
                   poly1(a, 0) + " = " + num(c - b), "x = " + frac(c - b, a) + (a != 1 ? " = " + num(x) : "")};
        q.answer = "x = " + num(x);
    } else if (category == "quadratic") {
        long r1 = r.range(-5, 6), r2 = r.range(-4, 7);
        if (r1 == r2) r2 = r1 + 3;
        if (r1 > r2) std::swap(r1, r2);
        long b = -(r1 + r2), c = r1 * r2;
        q.text = "Zgjidhni ekuacionin:";
        q.formula = poly2(1, b, c) + " = 0";
        auto pair = [](long u, long v) { return "x" + subscript(1) + " = " + num(u) + ";  x" + subscript(2) + " = " + num(v); };
        q.options = with_distractors(pair(r1, r2), {pair(-r2, -r1), pair(r1, -r2), pair(r1 - 1, r2 + 1), pair(-r1, r2),
                                                    pair(r1 + 2, r2 + 2)});
        long d = b * b - 4 * c;
        long sd = std::lround(std::sqrt(static_cast<double>(d)));
        q.steps = {"D = b² − 4ac = " + par(b) + "² − 4 · 1 · " + par(c) + " = " + num(d),
                   "x = \\frac{" + num(-b) + " ± \\sqrt{" + std::to_string(d) + "}}{2} = \\frac{" + num(-b) + " ± " +
                       std::to_string(sd) + "}{2}",
                   pair(r1, r2)};
        q.answer = pair(r1, r2);
        if (r.chance(0.4)) q.figure = {FigureKind::Parabola, {1.0, static_cast<double>(b), static_cast<double>(c)}, {}};
    } else if (category == "percent") {
        struct Thing {
            const char* a;    // "Një xhaketë"
            const char* the;  // "xhaketa"
            const char* its;  // "i saj"
        };
        static const Thing things[] = {{"Një xhaketë", "xhaketa", "i saj"},
                                       {"Një libër", "libri", "i tij"},
                                       {"Një biçikletë", "biçikleta", "i saj"},
                                       {"Një çantë shkollore", "çanta", "i saj"}};
        const Thing& t = things[r.range(0, 3)];
        static const long prices[] = {800, 1200, 1500, 2000, 2400, 3000, 4500};
        static const long cuts[] = {10, 15, 20, 25, 30, 40};
        long p = prices[r.range(0, 6)], d = cuts[r.range(0, 5)];
        if ((p * d) % 100 != 0) d = 20;
        long off = p * d / 100, now = p - off;
        q.text = std::string(t.a) + " kushton " + std::to_string(p) + " lekë. Në uljet e sezonit çmimi " + t.its +
                 " ulet me " + std::to_string(d) + "%. Sa lekë kushton " + t.the + " pas uljes?";
        q.options = with_distractors(std::to_string(now) + " lekë",
                                     {std::to_string(p - d) + " lekë", std::to_string(off) + " lekë",
                                      std::to_string(p + off) + " lekë", std::to_string(now - off / 2) + " lekë"});
        q.steps = {"Ulja: " + std::to_string(d) + "% e " + std::to_string(p) + " lekëve = \\frac{" + std::to_string(d) +
                       "}{100} · " + std::to_string(p) + " = " + std::to_string(off) + " lekë",
                   "Çmimi i ri: " + std::to_string(p) + " − " + std::to_string(off) + " = " + std::to_string(now) + " lekë"};
        q.answer = std::to_string(now) + " lekë";
    } else if (category == "fraction") {
        static const long dens[] = {2, 3, 4, 5, 6};
        long b = dens[r.range(0, 4)], d = dens[r.range(0, 4)];
        if (b == d) d = b == 6 ? 4 : b + 1;
        long a = r.range(1, static_cast<int>(b) - 1), c = r.range(1, static_cast<int>(d) - 1);
        // A paper prints its fractions in lowest terms.
        while (std::gcd(a, b) != 1) --a;
        while (std::gcd(c, d) != 1) --c;
        long n = a * d + c * b, m = b * d;
        q.text = "Njehsoni vlerën e shprehjes:";
        q.formula = frac(a, b) + " + " + frac(c, d);
        q.options = with_distractors(reduced(n, m), {reduced(a + c, b + d), reduced(a + c, b * d), reduced(a * c, b * d),
                                                     reduced(n + 1, m), reduced(n, m + 1)});
        long l = std::lcm(b, d);
        q.steps = {"Sjellim thyesat në emëruesin e përbashkët " + std::to_string(l) + ":",
                   frac(a, b) + " + " + frac(c, d) + " = " + frac(a * (l / b), l) + " + " + frac(c * (l / d), l) + " = " +
                       frac(a * (l / b) + c * (l / d), l)};
        if (reduced(n, m) != frac(a * (l / b) + c * (l / d), l)) q.steps.push_back("Thjeshtojmë: " + reduced(n, m));
        q.answer = reduced(n, m);
    } else if (category == "pythagoras") {
        static const long triples[][3] = {{3, 4, 5}, {6, 8, 10}, {5, 12, 13}, {8, 15, 17}, {9, 12, 15}, {7, 24, 25}};
        const long* t = triples[r.range(0, 5)];
        long a = t[0], b = t[1], c = t[2];
        if (r.chance(0.5)) {
            q.text = "Në trekëndëshin kënddrejtë ABC (∠C = 90°), katetet janë AC = " + std::to_string(a) +
                     " cm dhe BC = " + std::to_string(b) + " cm. Sa është gjatësia e hipotenuzës AB?";
            q.figure = {FigureKind::RightTriangle, {}, {std::to_string(a) + " cm", std::to_string(b) + " cm", "?"}};
            q.options = with_distractors(std::to_string(c) + " cm", {std::to_string(a + b) + " cm", std::to_string(c + 1) + " cm",
                                                                     std::to_string(c * c) + " cm", std::to_string(b - a + c) + " cm"});
            q.steps = {"Sipas teoremës së Pitagorës: AB² = AC² + BC²",
                       "AB² = " + std::to_string(a) + "² + " + std::to_string(b) + "² = " + std::to_string(a * a) + " + " +
                           std::to_string(b * b) + " = " + std::to_string(c * c),
                       "AB = \\sqrt{" + std::to_string(c * c) + "} = " + std::to_string(c) + " cm"};
            q.answer = std::to_string(c) + " cm";
        } else {
            q.text = "Në trekëndëshin kënddrejtë ABC (∠C = 90°), hipotenuza AB = " + std::to_string(c) +
                     " cm dhe kateti BC = " + std::to_string(b) + " cm. Sa është gjatësia e katetit AC?";
            q.figure = {FigureKind::RightTriangle, {}, {"?", std::to_string(b) + " cm", std::to_string(c) + " cm"}};
            q.options = with_distractors(std::to_string(a) + " cm", {std::to_string(c - b) + " cm", std::to_string(a + 2) + " cm",
                                                                     std::to_string(c + b) + " cm", std::to_string(a * a) + " cm"});
            q.steps = {"Sipas teoremës së Pitagorës: AC² = AB² − BC²",
                       "AC² = " + std::to_string(c) + "² − " + std::to_string(b) + "² = " + std::to_string(c * c) + " − " +
                           std::to_string(b * b) + " = " + std::to_string(a * a),
                       "AC = \\sqrt{" + std::to_string(a * a) + "} = " + std::to_string(a) + " cm"};
            q.answer = std::to_string(a) + " cm";
        }
    } else if (category == "circle") {
        long rad = r.range(2, 9);
        q.figure = {FigureKind::Circle, {}, {"r = " + std::to_string(rad) + " cm"}};
        if (r.chance(0.5)) {
            q.text = "Rrethi në figurë ka rreze r = " + std::to_string(rad) + " cm. Sa është syprina e qarkut?";
            q.options = with_distractors(std::to_string(rad * rad) + "π cm²", {std::to_string(2 * rad) + "π cm²",
                                                                              std::to_string(rad) + "π cm²",
                                                                              std::to_string(2 * rad * rad) + "π cm²",
                                                                              std::to_string(rad * rad + rad) + "π cm²",
                                                                              std::to_string((rad + 1) * (rad + 1)) + "π cm²"});
            q.steps = {"S = πr²", "S = π · " + std::to_string(rad) + "² = " + std::to_string(rad * rad) + "π cm²"};
            q.answer = std::to_string(rad * rad) + "π cm²";
        } else {
            q.text = "Rrethi në figurë ka rreze r = " + std::to_string(rad) + " cm. Sa është gjatësia e rrethit?";
            q.options = with_distractors(std::to_string(2 * rad) + "π cm", {std::to_string(rad * rad) + "π cm",
                                                                           std::to_string(rad) + "π cm",
                                                                           std::to_string(4 * rad) + "π cm",
                                                                           std::to_string(2 * rad + 2) + "π cm"});
            q.steps = {"L = 2πr", "L = 2 · π · " + std::to_string(rad) + " = " + std::to_string(2 * rad) + "π cm"};
            q.answer = std::to_string(2 * rad) + "π cm";
        }
    } else if (category == "function") {
        long a = r.range(1, 3), b = r.range(-5, 5), c = r.range(-4, 6), x = r.range(-3, 3);
        if (x == 0) x = 2;
        long v = a * x * x + b * x + c;
        q.text = "Jepet funksioni f(x) = " + poly2(a, b, c) + ". Sa është vlera f(" + num(x) + ")?";
        // Distractors: a sign slip in the middle term, a slip by one, x² read as 2x.
        q.options = with_distractors(num(v), {num(a * x * x - b * x + c), num(v + 1), num(a * 2 * x + b * x + c), num(-v),
                                              num(v - 3), num(v + 2), num(v - 1)});
        std::string sub = (a == 1 ? "" : std::to_string(a) + " · ") + par(x) + "²";
        if (b != 0) sub += (b > 0 ? " + " : " − ") + std::to_string(b < 0 ? -b : b) + " · " + par(x);
        if (c != 0) sub += (c > 0 ? " + " : " − ") + std::to_string(c < 0 ? -c : c);
        q.steps = {"Zëvendësojmë x = " + num(x) + " në formulën e funksionit:", "f(" + num(x) + ") = " + sub + " = " + num(v)};
        q.answer = "f(" + num(x) + ") = " + num(v);
    } else if (category == "progression") {
        long a1 = r.range(-4, 8), d = r.range(2, 6), n = r.range(8, 15);
        long an = a1 + (n - 1) * d;
        q.text = "Jepet progresioni aritmetik " + num(a1) + ", " + num(a1 + d) + ", " + num(a1 + 2 * d) + ", " + num(a1 + 3 * d) +
                 ", … Sa është kufiza a" + subscript(n) + "?";
        q.options = with_distractors(num(an), {num(an + d), num(an - d), num(a1 * n), num(a1 + n * d + 1)});
        q.steps = {"Diferenca: d = " + num(a1 + d) + " − " + par(a1) + " = " + num(d),
                   "a" + subscript(n) + " = a" + subscript(1) + " + (" + std::to_string(n) + " − 1) · d = " + num(a1) + " + " +
                       std::to_string(n - 1) + " · " + num(d) + " = " + num(an)};
        q.answer = "a" + subscript(n) + " = " + num(an);
    } else if (category == "powers") {
        long base = r.range(2, 5), m = r.range(2, 5), k = r.range(2, 4);
        q.text = "Thjeshtoni shprehjen:";
        q.formula = std::to_string(base) + superscript(m) + " · " + std::to_string(base) + superscript(k);
        std::string b = std::to_string(base);
        q.options = with_distractors(b + superscript(m + k), {b + superscript(m * k), std::to_string(base * base) + superscript(m + k),
                                                             std::to_string(base * base) + superscript(m * k),
                                                             b + superscript(m + k + 1), b + superscript(m + k - 1),
                                                             std::to_string(2 * base) + superscript(m + k)});
        q.steps = {"Për fuqitë me bazë të njëjtë: aᵐ · aⁿ = aᵐ⁺ⁿ", q.formula + " = " + b + superscript(m + k)};
        q.answer = b + superscript(m + k);
    } else if (category == "logarithm") {
        static const long bases[] = {2, 3, 5, 10};
        long base = bases[r.range(0, 3)];
        long e = base == 10 ? r.range(2, 4) : base == 5 ? r.range(2, 3) : r.range(3, base == 2 ? 6 : 4);
        long value = 1;
        for (long i = 0; i < e; ++i) value *= base;
        q.text = "Njehsoni:";
        q.formula = (base == 10 ? std::string("log ") : "log" + subscript(base) + " ") + std::to_string(value);
        q.options = with_distractors(num(e), {num(e + 1), num(value / base), num(e - 1), num(value / 2), num(e + 2), num(value)});
        q.steps = {"Kërkojmë eksponentin me të cilin " + std::to_string(base) + " jep " + std::to_string(value) + ":",
                   std::to_string(base) + superscript(e) + " = " + std::to_string(value) + ", prandaj " + q.formula + " = " + num(e)};
        q.answer = num(e);
    } else if (category == "probability") {
        int kind = r.range(0, 3);
        if (kind == 0) {
            q.text = "Hidhet një zar i rregullt. Sa është probabiliteti që të bjerë një numër çift?";
            q.options = with_distractors("\\frac{1}{2}", {"\\frac{1}{3}", "\\frac{1}{6}", "\\frac{2}{3}"});
            q.steps = {"Rastet e favorshme: 2, 4, 6 (3 raste) nga 6 gjithsej.", "P = \\frac{3}{6} = \\frac{1}{2}"};
            q.answer = "\\frac{1}{2}";
        } else if (kind == 1) {
            q.text = "Hidhet një zar i rregullt. Sa është probabiliteti që të bjerë një numër më i madh se 4?";
            q.options = with_distractors("\\frac{1}{3}", {"\\frac{1}{2}", "\\frac{2}{3}", "\\frac{1}{6}"});
            q.steps = {"Rastet e favorshme: 5 dhe 6 (2 raste) nga 6 gjithsej.", "P = \\frac{2}{6} = \\frac{1}{3}"};
            q.answer = "\\frac{1}{3}";
        } else {
            long red = r.range(2, 6), white = r.range(3, 7);
            if (red == white) white += 1;
            q.text = "Në një kuti ka " + std::to_string(red) + " topa të kuq dhe " + std::to_string(white) +
                     " topa të bardhë. Nxirret rastësisht një top. Sa është probabiliteti që topi të jetë i kuq?";
            q.options = with_distractors(reduced(red, red + white), {reduced(red, white), reduced(white, red + white),
                                                                     reduced(1, red + white), reduced(red + 1, red + white + 1)});
            q.steps = {"Gjithsej topa: " + std::to_string(red) + " + " + std::to_string(white) + " = " + std::to_string(red + white),
                       "P = " + frac(red, red + white) +
                           (std::gcd(red, red + white) > 1 ? " = " + reduced(red, red + white) : std::string())};
            q.answer = reduced(red, red + white);
        }
    } else if (category == "mean") {
        const bool chart = r.chance(0.5);
        // Four values, then a fifth that makes the mean a whole number.
        const int lo = chart ? 1 : 4, hi = chart ? 6 : 10;
        std::vector<long> values;
        long sum = 0;
        for (int i = 0; i < 4; ++i) {
            values.push_back(r.range(lo, hi));
            sum += values.back();
        }
        long fifth = lo;
        while ((sum + fifth) % 5 != 0) ++fifth;
        values.push_back(fifth);
        sum += fifth;
        long mean = sum / 5;
        std::string list;
        for (std::size_t i = 0; i < values.size(); ++i) list += (i ? ", " : "") + std::to_string(values[i]);
        std::string unit = chart ? " orë" : "";
        if (chart) {
            static const char* days[] = {"Hën", "Mar", "Mër", "Enj", "Pre"};
            q.text = "Grafiku tregon sa orë studioi Ana çdo ditë, nga e hëna deri të premten. Sa orë studioi ajo "
                     "mesatarisht në ditë?";
            q.figure = {FigureKind::BarChart, {}, {}};
            for (std::size_t i = 0; i < values.size(); ++i) {
                q.figure.values.push_back(static_cast<double>(values[i]));
                q.figure.labels.push_back(days[i]);
            }
        } else {
            q.text = "Notat e një nxënësi në matematikë janë: " + list + ". Sa është nota mesatare?";
        }
        q.options = with_distractors(std::to_string(mean) + unit, {std::to_string(mean + 1) + unit, std::to_string(sum) + unit,
                                                                   std::to_string(mean - 1) + unit, std::to_string(mean + 2) + unit});
        q.steps = {"Mesatarja = shuma e vlerave : numri i vlerave",
                   "(" + list + ") → \\frac{" + std::to_string(sum) + "}{5} = " + std::to_string(mean) + unit};
        q.answer = std::to_string(mean) + unit;
    } else if (category == "angles") {
        long a = 5 * r.range(7, 16), b = 5 * r.range(6, 14);
        long c = 180 - a - b;
        q.text = "Në trekëndëshin ABC, ∠A = " + std::to_string(a) + "° dhe ∠B = " + std::to_string(b) +
                 "°. Sa është masa e këndit C?";
        q.figure = {FigureKind::Triangle, {}, {"A", "B", "C", std::to_string(a) + "°", std::to_string(b) + "°", "?"}};
        q.options = with_distractors(std::to_string(c) + "°", {std::to_string(a + b) + "°", std::to_string(c + 10) + "°",
                                                              std::to_string(360 - a - b) + "°", std::to_string(c - 10) + "°"});
        q.steps = {"Shuma e këndeve të brendshme të trekëndëshit është 180°.",
                   "∠C = 180° − " + std::to_string(a) + "° − " + std::to_string(b) + "° = " + std::to_string(c) + "°"};
        q.answer = std::to_string(c) + "°";
    } else if (category == "inequality") {
        long a = r.range(2, 5), x = r.range(-2, 5), b = r.range(-9, 9);
        if (b == 0) b = -4;
        long c = a * x + b;
        q.text = "Zgjidhni inekuacionin:";
        q.formula = poly1(a, b) + " > " + num(c);
        q.options = with_distractors("x > " + num(x), {"x < " + num(x), "x ≥ " + num(x), "x > " + num(-x), "x > " + num(x + 2)});
        q.figure = {FigureKind::NumberLine, {static_cast<double>(x - 4), static_cast<double>(x + 5), static_cast<double>(x), 1, 0}, {}};
        q.steps = {poly1(a, 0) + " > " + num(c) + (b > 0 ? " − " : " + ") + std::to_string(b < 0 ? -b : b),
                   poly1(a, 0) + " > " + num(c - b), "x > " + num(x) + "  (pika " + num(x) + " nuk përfshihet)"};
        q.answer = "x > " + num(x);
        // The figure would give the answer away on a question page; the solution draws it.
        q.figure = {};
    } else if (category == "roots") {
        static const long ks[] = {2, 3, 5};
        long k = ks[r.range(0, 2)], a = r.range(2, 5), b = r.range(1, 4);
        if (a == b) a += 1;
        q.text = "Thjeshtoni shprehjen:";
        q.formula = "\\sqrt{" + std::to_string(a * a * k) + "} + \\sqrt{" + std::to_string(b * b * k) + "}";
        std::string rk = "\\sqrt{" + std::to_string(k) + "}";
        q.options = with_distractors(std::to_string(a + b) + rk, {"\\sqrt{" + std::to_string(a * a * k + b * b * k) + "}",
                                                                  std::to_string(a * b) + rk, std::to_string(a + b + 1) + rk,
                                                                  std::to_string(a + b) + "\\sqrt{" + std::to_string(2 * k) + "}"});
        auto times_root = [&](long n) { return (n == 1 ? std::string() : std::to_string(n)) + rk; };
        q.steps = {"\\sqrt{" + std::to_string(a * a * k) + "} = " + times_root(a) + ",   \\sqrt{" +
                       std::to_string(b * b * k) + "} = " + times_root(b),
                   times_root(a) + " + " + times_root(b) + " = " + times_root(a + b)};
        q.answer = std::to_string(a + b) + rk;
    } else if (category == "system") {
        long x = r.range(1, 8), y = r.range(-3, 6);
        if (x == y) y -= 2;
        long s = x + y, d = x - y;
        q.text = "Zgjidhni sistemin e ekuacioneve:";
        q.formula = "x + y = " + num(s) + ",     x − y = " + num(d);
        auto pt = [](long u, long v) { return "(" + num(u) + "; " + num(v) + ")"; };
        q.options = with_distractors(pt(x, y), {pt(y, x), pt(x + 1, y - 1), pt(s, d), pt(-x, y)});
        q.steps = {"Mbledhim ekuacionet: 2x = " + num(s + d) + ", pra x = " + num(x),
                   "y = " + num(s) + " − " + par(x) + " = " + num(y), "Zgjidhja: " + pt(x, y)};
        q.answer = pt(x, y);
    } else if (category == "derivative") {
        long a = r.range(2, 5), b = r.range(-7, 7), c = r.range(-5, 9);
        if (b == 0) b = -3;
        q.text = "Gjeni derivatin e funksionit f(x) = " + poly2(a, b, c) + ".";
        q.options = with_distractors("f'(x) = " + poly1(2 * a, b), {"f'(x) = " + poly1(a, b), "f'(x) = " + poly1(2 * a, b + c),
                                                                    "f'(x) = " + poly2(2 * a, b, 0), "f'(x) = " + poly1(2 * a, -b)});
        q.steps = {"(xⁿ)' = n · xⁿ⁻¹ dhe derivati i një konstanteje është 0.",
                   "f'(x) = " + std::to_string(a) + " · 2x " + (b > 0 ? "+ " : "− ") + std::to_string(b < 0 ? -b : b) + " = " +
                       poly1(2 * a, b)};
        q.answer = "f'(x) = " + poly1(2 * a, b);
    } else if (category == "vectors") {
        long x1 = r.range(1, 4), y1 = r.range(0, 3), x2 = r.range(0, 3), y2 = r.range(1, 4);
        if (x1 == x2 && y1 == y2) x2 += 1;
        auto pt = [](long u, long v) { return "(" + num(u) + "; " + num(v) + ")"; };
        q.text = "Në figurë jepen vektorët a" + pt(x1, y1) + " dhe b" + pt(x2, y2) + ". Gjeni koordinatat e vektorit a + b.";
        q.figure = {FigureKind::Vectors, {double(x1), double(y1), double(x2), double(y2)}, {"a", "b"}};
        q.options = with_distractors(pt(x1 + x2, y1 + y2), {pt(x1 - x2, y1 - y2), pt(x1 * x2, y1 * y2), pt(x1 + y1, x2 + y2),
                                                            pt(x1 + x2 + 1, y1 + y2), pt(x1 + x2, y1 + y2 + 1),
                                                            pt(x2 - x1, y2 - y1)});
        q.steps = {"Vektorët mblidhen koordinatë me koordinatë:",
                   "a + b = (" + num(x1) + " + " + num(x2) + "; " + num(y1) + " + " + num(y2) +
                       ") = " + pt(x1 + x2, y1 + y2)};
        q.answer = pt(x1 + x2, y1 + y2);
    } else {
        throw std::invalid_argument("no mathematics category " + category);
    }
    return q;
}

Question QuestionBank::informatics(const std::string& category) {
    Rng& r = rng_;
    Question q;
    if (category == "binary") {
        long v = r.range(19, 120);
        if (r.chance(0.5)) {
            q.text = "Shkruani numrin dhjetor " + std::to_string(v) + " në sistemin binar.";
            q.options = with_distractors(binary(v) + "₂", {binary(v + 1) + "₂", binary(v - 2) + "₂", binary(v ^ 4) + "₂",
                                                          binary(v ^ 16) + "₂"});
            std::string work;
            for (long n = v; n > 0; n /= 2)
                work += (work.empty() ? "" : ", ") + std::to_string(n) + ":2 mbetja " + std::to_string(n % 2);
            q.steps = {"Pjesëtojmë vazhdimisht me 2 dhe marrim mbetjet:", work,
                       "Mbetjet, të lexuara nga fundi, japin " + binary(v) + "₂"};
            q.answer = binary(v) + "₂";
        } else {
            q.text = "Ktheni numrin binar " + binary(v) + "₂ në sistemin dhjetor.";
            q.options = with_distractors(std::to_string(v), {std::to_string(v + 1), std::to_string(v ^ 8), std::to_string(v - 4),
                                                             std::to_string(v * 2)});
            std::string b = binary(v), sum;
            for (std::size_t i = 0; i < b.size(); ++i) {
                if (b[i] == '0') continue;
                long p = static_cast<long>(b.size() - 1 - i);
                sum += (sum.empty() ? "" : " + ") + std::string("2") + superscript(p);
            }
            q.steps = {b + "₂ = " + sum, "= " + std::to_string(v)};
            q.answer = std::to_string(v);
        }
    } else if (category == "hex") {
        long v = r.range(26, 250);
        q.text = "Ktheni numrin heksadecimal " + hex(v) + "₁₆ në sistemin dhjetor.";
        q.options = with_distractors(std::to_string(v), {std::to_string(v + 16), std::to_string(v - 1), std::to_string(v / 16 * 10 + v % 16),
                                                         std::to_string(v + 6)});
        q.steps = {hex(v) + "₁₆ = " + std::to_string(v / 16) + " · 16 + " + std::to_string(v % 16), "= " + std::to_string(v)};
        q.answer = std::to_string(v);
    } else if (category == "units") {
        int kind = r.range(0, 2);
        if (kind == 0) {
            long bits = r.range(3, 6);
            q.text = "Sa vlera të ndryshme mund të paraqiten me " + std::to_string(bits) + " bite?";
            q.options = with_distractors(std::to_string(1L << bits), {std::to_string(bits), std::to_string(2 * bits),
                                                                     std::to_string((1L << bits) - 1), std::to_string(bits * bits)});
            q.steps = {"Me n bite paraqiten 2ⁿ vlera.", "2" + superscript(bits) + " = " + std::to_string(1L << bits)};
            q.answer = std::to_string(1L << bits);
        } else {
            long mb = 1L << r.range(1, 3);
            q.text = "Një skedar ka madhësi " + std::to_string(mb) + " MB. Sa KB janë (1 MB = 1024 KB)?";
            q.options = with_distractors(std::to_string(mb * 1024) + " KB", {std::to_string(mb * 1000) + " KB",
                                                                            std::to_string(mb * 8) + " KB",
                                                                            std::to_string(mb * 1024 * 8) + " KB"});
            q.steps = {std::to_string(mb) + " MB = " + std::to_string(mb) + " · 1024 KB = " + std::to_string(mb * 1024) + " KB"};
            q.answer = std::to_string(mb * 1024) + " KB";
        }
    } else if (category == "logic") {
        static const char* gates[][2] = {{"AND", "OR"}, {"OR", "AND"}, {"AND", "AND"}, {"OR", "OR"}};
        auto g = gates[r.range(0, 3)];
        int a = r.range(0, 1), b = r.range(0, 1), c = r.range(0, 1);
        auto apply = [](const std::string& gate, int x, int y) { return gate == "AND" ? (x & y) : (x | y); };
        int first = apply(g[0], a, b), out = apply(g[1], first, c);
        q.text = "Në qarkun logjik të figurës, hyrjet janë A = " + std::to_string(a) + ", B = " + std::to_string(b) +
                 " dhe C = " + std::to_string(c) + ". Sa është vlera e daljes Q?";
        q.figure = {FigureKind::LogicCircuit, {}, {g[0], g[1]}};
        q.options = with_distractors(std::to_string(out), {std::to_string(1 - out), "2", "nuk mund të përcaktohet"});
        q.steps = {"Porta e parë: A " + std::string(g[0]) + " B = " + std::to_string(a) + " " + g[0] + " " + std::to_string(b) +
                       " = " + std::to_string(first),
                   "Porta e dytë: " + std::to_string(first) + " " + g[1] + " " + std::to_string(c) + " = " + std::to_string(out)};
        q.answer = "Q = " + std::to_string(out);
    } else if (category == "code") {
        int kind = r.range(0, 2);
        long n = r.range(4, 7);
        if (kind == 0) {
            long s = n * (n + 1) / 2;
            q.figure = {FigureKind::Code, {}, {"s = 0", "for i in range(1, " + std::to_string(n + 1) + "):", "    s = s + i", "print(s)"}};
            q.options = with_distractors(std::to_string(s), {std::to_string(s - n), std::to_string(n), std::to_string(s + n + 1),
                                                             std::to_string(n * n)});
            q.steps = {"Cikli mbledh numrat nga 1 deri në " + std::to_string(n) + ".",
                       "s = 1 + 2 + … + " + std::to_string(n) + " = " + std::to_string(s)};
            q.answer = std::to_string(s);
        } else if (kind == 1) {
            long limit = 10 * r.range(3, 9), x = 1, count = 0;
            while (x < limit) {
                x *= 2;
                ++count;
            }
            q.figure = {FigureKind::Code, {}, {"x = 1", "while x < " + std::to_string(limit) + ":", "    x = x * 2", "print(x)"}};
            q.options = with_distractors(std::to_string(x), {std::to_string(x / 2), std::to_string(limit), std::to_string(x * 2),
                                                             std::to_string(count)});
            q.steps = {"x merr vlerat 1, 2, 4, 8, … derisa të mos jetë më i vogël se " + std::to_string(limit) + ".",
                       "Cikli ndalon kur x = " + std::to_string(x) + "; programi shfaq " + std::to_string(x) + "."};
            q.answer = std::to_string(x);
        } else {
            long f = 1;
            long m = std::min<long>(n, 5);
            for (long i = 2; i <= m; ++i) f *= i;
            q.figure = {FigureKind::Code, {}, {"p = 1", "for i in range(2, " + std::to_string(m + 1) + "):", "    p = p * i", "print(p)"}};
            q.options = with_distractors(std::to_string(f), {std::to_string(f / m), std::to_string(f * (m + 1)), std::to_string(m * (m + 1) / 2),
                                                             std::to_string(f + 1)});
            q.steps = {"Cikli shumëzon numrat nga 2 deri në " + std::to_string(m) + ".",
                       "p = " + std::to_string(m) + "! = " + std::to_string(f)};
            q.answer = std::to_string(f);
        }
        q.text = "Çfarë shfaq në ekran programi i mëposhtëm?";
    } else if (category == "flowchart") {
        long a = r.range(3, 20), b = r.range(3, 20);
        if (a == b) b += 4;
        q.text = "Algoritmi i paraqitur në bllokskemë lexon a = " + std::to_string(a) + " dhe b = " + std::to_string(b) +
                 ". Çfarë vlere shkruan ai?";
        q.figure = {FigureKind::Flowchart, {}, {"Fillim", "Lexo a, b", "?a > b|m = b", "m = a", "Shkruaj m", "Fund"}};
        long m = std::max(a, b);
        q.options = with_distractors(std::to_string(m), {std::to_string(std::min(a, b)), std::to_string(a + b),
                                                         std::to_string(m - std::min(a, b)), std::to_string(a * 2),
                                                         std::to_string(m + 1), std::to_string(b * 2), std::to_string(m - 1)});
        q.steps = {"Kushti a > b është " + std::string(a > b ? "i vërtetë" : "i rremë") + " (" + std::to_string(a) + " > " +
                       std::to_string(b) + ").",
                   std::string(a > b ? "Dega «Po»: m = a = " : "Dega «Jo»: m = b = ") + std::to_string(m) +
                       ". Algoritmi shkruan vlerën më të madhe."};
        q.answer = std::to_string(m);
    } else if (category == "spreadsheet") {
        long v[3] = {r.range(2, 40), r.range(2, 40), r.range(2, 40)};
        bool average = r.chance(0.4);
        if (average) v[2] = 3 * r.range(3, 20) - v[0] - v[1];
        if (v[2] <= 0) v[2] += 30;
        long sum = v[0] + v[1] + v[2];
        if (average && sum % 3 != 0) v[2] += 3 - sum % 3, sum = v[0] + v[1] + v[2];
        q.figure = {FigureKind::Table, {3}, {"", "A", "B", "1", "Mollë", std::to_string(v[0]), "2", "Dardhë", std::to_string(v[1]), "3",
                                             "Rrush", std::to_string(v[2])}};
        std::string formula = average ? "=AVERAGE(B1:B3)" : "=SUM(B1:B3)";
        q.text = "Në fletën elektronike të figurës, në qelizën B4 shkruhet formula " + formula + ". Çfarë vlere shfaq qeliza B4?";
        long right = average ? sum / 3 : sum;
        q.options = with_distractors(std::to_string(right), {std::to_string(average ? sum : sum / 3 + 1), std::to_string(v[0] + v[1]),
                                                             std::to_string(right + 10), std::to_string(v[2]),
                                                             std::to_string(right + 1), std::to_string(right - 1)});
        q.steps = {average ? "AVERAGE jep mesataren e qelizave B1, B2, B3." : "SUM mbledh qelizat B1, B2, B3.",
                   average ? "(" + std::to_string(v[0]) + " + " + std::to_string(v[1]) + " + " + std::to_string(v[2]) + ") : 3 = " +
                                 std::to_string(right)
                           : std::to_string(v[0]) + " + " + std::to_string(v[1]) + " + " + std::to_string(v[2]) + " = " +
                                 std::to_string(right)};
        q.answer = std::to_string(right);
    } else if (category == "facts") {
        const auto& items = informatics_items();
        return from_fixed(items[static_cast<std::size_t>(deal(category, static_cast<int>(items.size())))]);
    } else {
        throw std::invalid_argument("no informatics category " + category);
    }
    return q;
}

CaseStudy QuestionBank::passage(int which) {
    auto question = [](std::string text, std::vector<std::string> options, std::string why) {
        Question q;
        q.text = std::move(text);
        q.options = std::move(options);
        q.answer = q.options[0];
        q.steps = {std::move(why)};
        return q;
    };
    CaseStudy c;
    switch (which % passage_count()) {
        case 0:
            c.heading = "Biblioteka e vjetër";
            c.paragraphs = {
                "Çdo të shtunë në mëngjes, Era merrte çantën e saj të vogël dhe shkonte në bibliotekën e vjetër të "
                "qytetit. Ndërtesa ishte prej guri, me dritare të larta dhe me një derë druri që kërciste sa herë që "
                "hapej. Brenda, ajri kishte erë letre dhe pluhuri, por Erës kjo erë i pëlqente më shumë se çdo lule.",
                "Bibliotekarja, zonja Drita, e njihte që kur Era ishte shtatë vjeçe. Ajo i kishte mësuar si të "
                "kërkonte një libër në katalog dhe si ta mbante me kujdes, pa i palosur faqet. «Librat janë si "
                "njerëzit», i thoshte shpesh, «duhet t'i njohësh me durim.»",
                "Atë të shtunë, Era gjeti në raftin e fundit një libër me kapak blu për detin dhe peshkatarët e "
                "Sarandës. E lexoi gjithë pasditen, pranë dritares, derisa dielli u fsheh pas kodrave. Kur doli "
                "jashtë, rrugët i dukeshin më të gjera dhe qyteti më i madh se kurrë."};
            c.questions = {
                question("Sipas tekstit, kur shkonte Era në bibliotekë?",
                         {"çdo të shtunë në mëngjes", "çdo ditë pas shkollës", "vetëm gjatë verës", "të dielave pasdite"},
                         "Fjalia e parë: «Çdo të shtunë në mëngjes, Era … shkonte në bibliotekën e vjetër.»"),
                question("Si e përshkruan teksti ndërtesën e bibliotekës?",
                         {"prej guri, me dritare të larta", "prej betoni, me shumë kate", "e re, me mure xhami",
                          "e vogël dhe pa dritare"},
                         "«Ndërtesa ishte prej guri, me dritare të larta …»"),
                question("Kush i kishte mësuar Erës si të kërkonte një libër në katalog?",
                         {"bibliotekarja, zonja Drita", "mësuesja e letërsisë", "gjyshja e saj", "një shoqe e klasës"},
                         "Paragrafi i dytë: zonja Drita i kishte mësuar si të kërkonte një libër."),
                question("Në shprehjen «Librat janë si njerëzit» përdoret:",
                         {"krahasimi", "metafora", "hiperbola", "personifikimi"},
                         "Librat krahasohen me njerëzit me anë të fjalës si."),
                question("Për çfarë ishte libri që gjeti Era në raftin e fundit?",
                         {"për detin dhe peshkatarët e Sarandës", "për malet e Alpeve", "për historinë e qytetit",
                          "për jetën e një piktori"},
                         "«… një libër me kapak blu për detin dhe peshkatarët e Sarandës.»"),
                question("Çfarë tregon fjalia e fundit e tekstit?",
                         {"se leximi e kishte ndryshuar mënyrën si e shihte Era botën", "se Era ishte lodhur nga leximi",
                          "se rrugët e qytetit ishin zgjeruar", "se biblioteka do të mbyllej"},
                         "Rrugët «i dukeshin» më të gjera: ndryshimi është në mënyrën si sheh Era, jo në qytet."),
                question("Teksti rrëfehet në:",
                         {"vetën e tretë", "vetën e parë", "vetën e dytë", "formë dialogu"},
                         "Rrëfimtari flet për Erën: «Era merrte … shkonte …», pra në vetën e tretë."),
            };
            break;
        case 1:
            c.heading = "Ulliri i gjyshit";
            c.paragraphs = {
                "Në oborrin e shtëpisë sonë në Himarë rritet një ulli që e ka mbjellë gjyshi im, kur ishte ende djalë "
                "i ri. Trungu i tij është i përdredhur, si të ishte endur nga duar të padukshme, dhe gjethet e "
                "argjendta shkëlqejnë sa herë që fryn era nga deti.",
                "Gjyshi thoshte se ulliri nuk i jep shpejt frytet e para. «Ai që mbjell ulli», na kujtonte, «mbjell "
                "për fëmijët e fëmijëve të tij.» Ne, nipërit, qeshnim, sepse na dukej e pamundur të prisje kaq gjatë "
                "për diçka.",
                "Çdo nëntor, e gjithë familja mblidhet rreth pemës për të vjelë ullinjtë. Të rriturit shkundin degët, "
                "ndërsa ne të vegjlit i mbledhim kokrrat nga rrjetat e shtruara në tokë. Sot e kuptoj se gjyshi nuk "
                "fliste vetëm për ullirin: ai fliste për durimin dhe për kujdesin që u detyrohemi atyre që vijnë pas "
                "nesh."};
            c.questions = {
                question("Kush e kishte mbjellë ullirin?",
                         {"gjyshi, kur ishte djalë i ri", "babai i rrëfimtarit", "fqinjët e familjes", "vetë rrëfimtari"},
                         "«… një ulli që e ka mbjellë gjyshi im, kur ishte ende djalë i ri.»"),
                question("Ku ndodhet ulliri?",
                         {"në oborrin e shtëpisë në Himarë", "në një kodër pranë Beratit", "në parkun e qytetit",
                          "në bregun e liqenit të Ohrit"},
                         "Fjalia e parë: «Në oborrin e shtëpisë sonë në Himarë …»"),
                question("Teksti rrëfehet në:",
                         {"vetën e parë", "vetën e tretë", "vetën e dytë", "formë dialogu"},
                         "Rrëfimtari flet për veten: «shtëpisë sonë», «gjyshi im», «ne … qeshnim»."),
                question("Në shprehjen «si të ishte endur nga duar të padukshme» përdoret:",
                         {"krahasimi", "antiteza", "hiperbola", "epiteti"},
                         "Trungu krahasohet me diçka të endur; krahasimi shprehet me si."),
                question("Sipas tekstit, në cilin muaj vilen ullinjtë?",
                         {"në nëntor", "në gusht", "në mars", "në qershor"},
                         "«Çdo nëntor, e gjithë familja mblidhet rreth pemës për të vjelë ullinjtë.»"),
                question("Cili është mesazhi kryesor i tekstit?",
                         {"durimi dhe kujdesi për brezat që vijnë", "vlera ekonomike e ullirit", "bukuria e detit në Himarë",
                          "vështirësitë e punës në fshat"},
                         "Fjalia e fundit: gjyshi fliste «për durimin dhe për kujdesin» ndaj atyre që vijnë pas nesh."),
            };
            break;
        case 2:
            c.heading = "Ura mbi lumë";
            c.paragraphs = {
                "Ura e vjetër mbi lumin e qytetit ishte ndërtuar me gurë të latuar, dy shekuj më parë. Banorët "
                "tregonin se mjeshtrit e saj kishin punuar tri vjet të tëra dhe se çdo gur ishte vendosur me dorë, pa "
                "asnjë makineri.",
                "Vitin e kaluar, bashkia vendosi ta restauronte. Arkitektët matën çdo hark dhe fotografuan çdo të "
                "çarë, që ura të ruante formën e saj të dikurshme. Disa banorë kërkonin një urë të re prej betoni, më "
                "të gjerë për makinat; të tjerë mendonin se qyteti pa urën e vjetër do të humbiste kujtesën e tij.",
                "Në fund u vendos që ura të mbetej vetëm për këmbësorët. Sot, në mbrëmje, aty mblidhen të rinj dhe të "
                "moshuar, që shohin perëndimin e diellit mbi ujë. Ura nuk lidh më vetëm dy brigje, por edhe breza të "
                "ndryshëm."};
            c.questions = {
                question("Prej çfarë ishte ndërtuar ura?",
                         {"prej gurësh të latuar", "prej druri", "prej betoni", "prej hekuri"},
                         "«Ura e vjetër … ishte ndërtuar me gurë të latuar.»"),
                question("Sa kohë kishin punuar mjeshtrit për ndërtimin e urës?",
                         {"tri vjet", "dy shekuj", "një vit", "dhjetë vjet"},
                         "«… mjeshtrit e saj kishin punuar tri vjet të tëra.»"),
                question("Pse disa banorë kërkonin një urë të re?",
                         {"që të ishte më e gjerë për makinat", "sepse ura e vjetër ishte shembur", "që të kishte më shumë harqe",
                          "sepse lumi kishte ndryshuar shtratin"},
                         "«Disa banorë kërkonin një urë të re prej betoni, më të gjerë për makinat.»"),
                question("Çfarë u vendos në fund për urën?",
                         {"të mbetej vetëm për këmbësorët", "të prishej dhe të ndërtohej nga e para", "të zgjerohej për makinat",
                          "të mbyllej për të gjithë"},
                         "«Në fund u vendos që ura të mbetej vetëm për këmbësorët.»"),
                question("Fjalia e fundit e tekstit ka kuptim:",
                         {"të figurshëm", "të drejtpërdrejtë", "vetëm historik", "humoristik"},
                         "Ura nuk «lidh» breza në kuptimin e drejtpërdrejtë: kuptimi është i figurshëm."),
                question("Teksti është kryesisht:",
                         {"rrëfyes dhe përshkrues", "udhëzues", "argumentues shkencor", "poetik me rimë"},
                         "Teksti tregon një ngjarje dhe përshkruan urën dhe njerëzit."),
            };
            break;
        default:
            c.heading = "Dita e Verës";
            c.paragraphs = {
                "Më 14 mars, në Elbasan festohet Dita e Verës, një nga festat më të vjetra të shqiptarëve. Që në "
                "mbrëmjen e 13 marsit, nëpër shtëpi gatuhen ballokumet, ëmbëlsirat e famshme me miell misri, gjalpë, "
                "sheqer dhe vezë. Erën e tyre e ndien në çdo lagje të qytetit.",
                "Në mëngjes, fëmijët mbajnë në kyç verorë, byzylykë të vegjël të thurur me fije të kuqe dhe të "
                "bardha. Sipas traditës, verorja hiqet kur shihet dallëndyshja e parë dhe vendoset mbi degën e një "
                "peme, si dhuratë për pranverën.",
                "Sot festa është festë zyrtare dhe në Elbasan vijnë vizitorë nga e gjithë Shqipëria. Ka koncerte, "
                "panaire dhe shfaqje në rrugë, por thelbi mbetet i njëjtë: gëzimi për mbarimin e dimrit dhe shpresa "
                "për një vit të mbarë."};
            c.questions = {
                question("Në cilin qytet festohet në mënyrë të veçantë Dita e Verës?",
                         {"në Elbasan", "në Shkodër", "në Korçë", "në Gjirokastër"},
                         "Fjalia e parë: «Më 14 mars, në Elbasan festohet Dita e Verës.»"),
                question("Në cilën datë festohet Dita e Verës?",
                         {"më 14 mars", "më 1 maj", "më 28 nëntor", "më 21 qershor"},
                         "«Më 14 mars … festohet Dita e Verës.»"),
                question("Çfarë janë ballokumet?",
                         {"ëmbëlsira tradicionale", "byzylykë me fije", "këngë popullore", "lule pranverore"},
                         "«… ballokumet, ëmbëlsirat e famshme me miell misri …»"),
                question("Sipas traditës, kur hiqet verorja?",
                         {"kur shihet dallëndyshja e parë", "në mbrëmjen e festës", "pas një jave", "në fund të verës"},
                         "«… verorja hiqet kur shihet dallëndyshja e parë.»"),
                question("Cili është thelbi i festës sipas tekstit?",
                         {"gëzimi për mbarimin e dimrit dhe shpresa për një vit të mbarë", "koncertet dhe panairet",
                          "ardhja e vizitorëve nga e gjithë Shqipëria", "gatimi i ëmbëlsirave"},
                         "Fjalia e fundit e thotë qartë se cili mbetet thelbi i festës."),
                question("Në fjalinë e fundit, fjala «thelbi» ka kuptimin:",
                         {"pjesa më e rëndësishme", "pjesa e jashtme", "fillimi", "fundi"},
                         "Thelbi i diçkaje është pjesa e saj më e rëndësishme, thelbësore."),
            };
            break;
    }
    return c;
}

}  // namespace demo
