#include "Lessons.h"

#include <stdexcept>
#include <utility>

namespace demo {

namespace {

PageDraft intro(int number, const std::string& title, std::vector<std::string> goals, std::vector<std::string> paragraphs,
               std::string note = {}, Figure figure = {}) {
    PageDraft p;
    p.kind = PageKind::LessonIntro;
    p.heading = "Mësimi " + std::to_string(number);
    p.subheading = title;
    p.bullets = std::move(goals);
    p.paragraphs = std::move(paragraphs);
    p.note = std::move(note);
    p.figure = std::move(figure);
    return p;
}

PageDraft theory(std::string heading, std::vector<std::string> paragraphs, std::vector<std::string> bullets = {},
                Figure figure = {}, std::vector<Question> examples = {}, std::string note = {}) {
    PageDraft p;
    p.kind = PageKind::LessonTheory;
    p.heading = std::move(heading);
    p.paragraphs = std::move(paragraphs);
    p.bullets = std::move(bullets);
    p.figure = std::move(figure);
    p.questions = std::move(examples);
    p.note = std::move(note);
    return p;
}

Question example(Question q, int number) {
    q.number = number;
    q.figure = {};  // worked examples are written out, not drawn again
    return q;
}

Question exercise(Question q, bool open) {
    q.points = 0;
    if (open && (q.text.find("është:") != std::string::npos || q.text.find("janë:") != std::string::npos))
        throw std::logic_error("an open exercise worded for options: " + q.text);
    if (open) {
        q.options.clear();
        q.correct = -1;
    }
    return q;
}

Question open_task(std::string text, std::vector<std::string> sample, std::string answer) {
    Question q;
    q.text = std::move(text);
    q.steps = std::move(sample);
    q.answer = std::move(answer);
    q.points = 0;
    return q;
}

// Three exercise pages with their help pages; questions are numbered on across the pages.
void add_exercises(LessonContent& l, std::vector<std::vector<Question>> pages) {
    static const char* headings[] = {"Ushtrime", "Ushtrime të tjera", "Test i shkurtër"};
    static const char* instructions[] = {
        "Zgjidhni ushtrimet në fletore. Zgjidhjet i gjeni te faqja e ndihmës.",
        "Shkruani të gjitha veprimet. Kontrolloni rezultatin me faqen e ndihmës.",
        "Për secilën pyetje rrethoni shkronjën e përgjigjes së saktë.",
    };
    int number = 1;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        PageDraft p;
        p.kind = PageKind::Exercises;
        p.heading = headings[i % 3];
        p.paragraphs = {instructions[i % 3]};
        int first = number;
        for (auto& q : pages[i]) {
            q.number = number++;
            p.questions.push_back(q);
        }
        PageDraft h;
        h.kind = PageKind::Help;
        h.heading = "Ndihmë";
        h.subheading = "Zgjidhjet e ushtrimeve " + std::to_string(first) + "–" + std::to_string(number - 1);
        h.questions = p.questions;
        for (auto& q : h.questions) q.figure = {};
        l.helped.push_back(static_cast<int>(l.pages.size()));
        l.pages.push_back(std::move(p));
        l.help.push_back(std::move(h));
    }
}

LessonContent quadratics(QuestionBank& bank) {
    LessonContent l;
    l.title = "Ekuacionet e fuqisë së dytë";
    l.pages.push_back(intro(
        1, l.title,
        {"të njohësh formën e përgjithshme të ekuacionit të fuqisë së dytë;", "të gjesh dallorin dhe numrin e zgjidhjeve;",
         "të zgjidhësh ekuacionin me formulën e zgjidhjeve;", "të përdorësh formulat e Vietës."},
        {"Ekuacioni i fuqisë së dytë me një ndryshore ka formën ax² + bx + c = 0, ku a, b, c janë numra realë dhe a ≠ 0. "
         "Numri a quhet koeficienti i parë, b koeficienti i dytë dhe c kufiza e lirë.",
         "Ekuacione të tilla takohen shpesh në fizikë, në gjeometri dhe në ekonomi: për shembull, kur kërkojmë kohën që i "
         "duhet një trupi për të rënë nga një lartësi e dhënë, ose brinjët e një drejtkëndëshi kur njohim syprinën dhe "
         "perimetrin e tij."},
        "Në qoftë se a = 0, ekuacioni nuk është më i fuqisë së dytë, por i fuqisë së parë: bx + c = 0."));
    l.pages.push_back(theory(
        "1. Dallori dhe numri i zgjidhjeve",
        {"Për ekuacionin ax² + bx + c = 0 njehsojmë dallorin D = b² − 4ac. Shenja e dallorit tregon sa zgjidhje reale ka "
         "ekuacioni:"},
        {"në qoftë se D > 0, ekuacioni ka dy zgjidhje të ndryshme;", "në qoftë se D = 0, ekuacioni ka një zgjidhje të dyfishtë;",
         "në qoftë se D < 0, ekuacioni nuk ka zgjidhje në bashkësinë e numrave realë."},
        {FigureKind::Parabola, {1, -2, -3}, {}}, {},
        "Grafiku i funksionit y = ax² + bx + c është parabolë. Zgjidhjet e ekuacionit janë abshisat e pikave ku parabola "
        "pret boshtin Ox; në figurë, x = −1 dhe x = 3."));
    Question ex = bank.next("quadratic");
    ex.text = "Zgjidhni ekuacionin " + ex.formula + ".";
    ex.formula.clear();
    l.pages.push_back(theory("2. Formula e zgjidhjeve",
                             {"Kur D ≥ 0, zgjidhjet e ekuacionit jepen nga formula:", "x₁,₂ = \\frac{−b ± \\sqrt{D}}{2a}",
                              "Zgjidhjen e kontrollojmë duke zëvendësuar vlerat e gjetura në ekuacion."},
                             {}, {}, {example(ex, 1)},
                             "Formulat e Vietës: x₁ + x₂ = −\\frac{b}{a},   x₁ · x₂ = \\frac{c}{a}"));
    add_exercises(l, {{exercise(bank.next("quadratic"), true), exercise(bank.next("quadratic"), false),
                       exercise(bank.next("linear"), true)},
                      {exercise(bank.next("function"), true), exercise(bank.next("quadratic"), true),
                       exercise(bank.next("derivative"), false)},
                      {exercise(bank.next("quadratic"), false), exercise(bank.next("function"), false),
                       exercise(bank.next("roots"), false)}});
    return l;
}

LessonContent pythagoras(QuestionBank& bank) {
    LessonContent l;
    l.title = "Teorema e Pitagorës";
    l.pages.push_back(intro(
        2, l.title,
        {"të njohësh elementet e trekëndëshit kënddrejtë;", "të formulosh teoremën e Pitagorës dhe të anasjellën e saj;",
         "të gjesh një brinjë kur njihen dy të tjerat;", "të zbatosh teoremën në probleme praktike."},
        {"Trekëndëshi që ka një kënd të drejtë quhet trekëndësh kënddrejtë. Brinjët që formojnë këndin e drejtë quhen "
         "katete, ndërsa brinja përballë këndit të drejtë quhet hipotenuzë. Hipotenuza është gjithmonë brinja më e gjatë "
         "e trekëndëshit."},
        {}, {FigureKind::RightTriangle, {}, {"b", "a", "c"}}));
    Question ex = bank.next("pythagoras");
    l.pages.push_back(theory(
        "1. Teorema e Pitagorës",
        {"Në çdo trekëndësh kënddrejtë, katrori i hipotenuzës është i barabartë me shumën e katrorëve të kateteve:",
         "c² = a² + b²",
         "Teorema e anasjellë: në qoftë se në një trekëndësh vlen c² = a² + b², atëherë trekëndëshi është kënddrejtë dhe "
         "këndi i drejtë ndodhet përballë brinjës c."},
        {}, {}, {example(ex, 1)}));
    Question ladder;
    ladder.text = "Një shkallë 5 m e gjatë mbështetet në një mur. Këmba e saj ndodhet 3 m larg murit. Në çfarë lartësie "
                  "e prek shkalla murin?";
    ladder.steps = {"Shkalla, muri dhe toka formojnë një trekëndësh kënddrejtë me hipotenuzë 5 m.",
                    "h² = 5² − 3² = 25 − 9 = 16", "h = \\sqrt{16} = 4 m"};
    ladder.answer = "4 m";
    l.pages.push_back(theory("2. Zbatime",
                             {"Me teoremën e Pitagorës gjejmë diagonalen e drejtkëndëshit, lartësinë e trekëndëshit "
                              "barabrinjës dhe largësinë ndërmjet dy pikave në planin koordinativ:",
                              "d = \\sqrt{(x₂ − x₁)² + (y₂ − y₁)²}"},
                             {}, {}, {example(ladder, 2)},
                             "Treshet 3, 4, 5 dhe 5, 12, 13 janë brinjë trekëndëshash kënddrejtë: 3² + 4² = 5²."));
    add_exercises(l, {{exercise(bank.next("pythagoras"), true), exercise(bank.next("pythagoras"), false)},
                      {exercise(bank.next("angles"), false), exercise(bank.next("circle"), true)},
                      {exercise(bank.next("pythagoras"), false), exercise(bank.next("circle"), false)}});
    return l;
}

LessonContent figures(QuestionBank& bank) {
    LessonContent l;
    l.title = "Figurat letrare";
    l.pages.push_back(intro(
        1, l.title,
        {"të dallosh figurat letrare më të përdorura;", "të shpjegosh efektin e tyre në tekst;",
         "të krijosh shembuj të tu me secilën figurë."},
        {"Figurat letrare (ose figurat stilistike) janë mënyra të veçanta të përdorimit të fjalëve, që e bëjnë shprehjen "
         "më të gjallë dhe më mbresëlënëse. Ato përdoren në poezi dhe në prozë, por edhe në të folurit e përditshëm, shpesh "
         "pa e vënë re.",
         "Në këtë mësim do të njihemi me krahasimin, metaforën, epitetin, personifikimin, hiperbolën dhe antitezën."}));
    l.pages.push_back(theory(
        "1. Krahasimi dhe metafora",
        {"Krahasimi vë pranë njëra-tjetrës dy gjëra që kanë një tipar të përbashkët, me anë të fjalëve si, sikur, porsi, "
         "ashtu si. Shembull: «Sytë e saj shkëlqenin si dy yje.»",
         "Metafora e emërton një gjë me emrin e një tjetre, pa fjalën lidhëse të krahasimit: «Sytë e saj ishin dy yje.» "
         "Metafora është, pra, një krahasim i shkurtuar."},
        {}, {}, {}, "Krahasimi ka fjalë lidhëse (si, sikur, porsi); metafora nuk ka."));
    l.pages.push_back(theory(
        "2. Figura të tjera",
        {"Krahas krahasimit dhe metaforës, në tekstet letrare hasen shpesh këto figura:"},
        {"Epiteti është një cilësor që nxjerr në pah një tipar të veçantë: «fusha e gjelbër», «deti i kaltër».",
         "Personifikimi u jep sendeve, kafshëve ose dukurive të natyrës tipare njerëzore: «Mali rrinte i menduar.»",
         "Hiperbola e zmadhon ose e zvogëlon tej mase një tipar: «Qava një det me lot.»",
         "Antiteza vë përballë dy koncepte të kundërta: «Ti je dita, unë jam nata.»"},
        {}, {}, "Një figurë letrare vlerësohet nga efekti që krijon: çfarë na bën të shohim ose të ndiejmë."));
    add_exercises(l, {{exercise(bank.next("figures"), false), exercise(bank.next("figures"), false),
                       open_task("Krijoni një fjali me një krahasim dhe një fjali me një metaforë për detin.",
                                 {"Krahasim: «Deti ishte i qetë si një pasqyrë.»", "Metaforë: «Deti ishte një pasqyrë e pafund.»"},
                                 "një krahasim ka fjalën si; metafora jo")},
                      {exercise(bank.next("figures"), false), exercise(bank.next("figures"), false),
                       open_task("Gjeni epitetet në fjalinë: «Në mbrëmjen e ngrohtë, deti i kaltër puthte rërën e artë.»",
                                 {"Epitetet janë cilësorët që i japin tipar emrit:", "mbrëmjen (si?) e ngrohtë, deti (si?) i kaltër, "
                                  "rërën (si?) e artë.", "Vini re edhe personifikimin: deti «puthte» rërën."},
                                 "e ngrohtë, i kaltër, e artë")},
                      {exercise(bank.next("figures"), false), exercise(bank.next("figures"), false),
                       exercise(bank.next("figures"), false)}});
    return l;
}

LessonContent revival(QuestionBank& bank) {
    LessonContent l;
    l.title = "Rilindja Kombëtare";
    l.pages.push_back(intro(
        2, l.title,
        {"të njohësh kufijtë kohorë dhe idetë kryesore të Rilindjes;", "të njohësh autorët dhe veprat kryesore;",
         "të lidhësh letërsinë me ngjarjet historike të kohës."},
        {"Rilindja Kombëtare është lëvizja kulturore dhe politike e shqiptarëve që zgjati afërsisht nga vitet '30 të "
         "shekullit XIX deri në shpalljen e Pavarësisë më 1912. Qëllimi i saj ishte zgjimi i ndërgjegjes kombëtare, "
         "shkollimi në gjuhën amtare dhe krijimi i shtetit shqiptar.",
         "Letërsia e Rilindjes u bë zëri i kësaj lëvizjeje: poetët dhe shkrimtarët këndonin për atdheun, për gjuhën shqipe "
         "dhe për bukuritë e natyrës, duke iu drejtuar një lexuesi të gjerë."}));
    l.pages.push_back(theory(
        "1. Ngjarje dhe ide",
        {"Idetë kryesore të Rilindjes janë atdhedashuria, bashkimi i shqiptarëve përtej besimeve fetare, përparimi "
         "nëpërmjet arsimit dhe lartësimi i gjuhës amtare. Disa ngjarje të rëndësishme të periudhës:"},
        {"1878 – Lidhja Shqiptare e Prizrenit kërkon bashkimin e trojeve shqiptare.",
         "1879 – Në Stamboll themelohet Shoqëria e të Shtypurit Shkronja Shqip.",
         "1887 – Në Korçë hapet Mësonjëtorja, shkolla e parë shqipe për djem.",
         "1908 – Kongresi i Manastirit miraton alfabetin e gjuhës shqipe.",
         "1912 – Më 28 Nëntor, në Vlorë, shpallet Pavarësia e Shqipërisë."}));
    l.pages.push_back(theory(
        "2. Autorë dhe vepra",
        {"Rilindja pati autorë në të gjitha trojet shqiptare dhe në diasporë, nga Stambolli deri në Itali dhe Egjipt:"},
        {"Naim Frashëri – «Bagëti e Bujqësi», «Lulet e verës», «Histori e Skënderbeut»",
         "Sami Frashëri – «Shqipëria ç'ka qenë, ç'është e ç'do të bëhet»", "Jeronim De Rada – «Këngët e Milosaos»",
         "Pashko Vasa – «O moj Shqypni»", "Çajupi – «Baba-Tomorri»", "Ndre Mjeda – «Juvenilia»"},
        {}, {}, "Naim Frashëri quhet shpesh poeti kombëtar i shqiptarëve."));
    add_exercises(l, {{exercise(bank.next("literature"), false), exercise(bank.next("literature"), false),
                       open_task("Shpjegoni me dy-tri fjali pse gjuha amtare zinte një vend kaq të rëndësishëm te rilindasit.",
                                 {"Gjuha ishte shenja kryesore që i bashkonte shqiptarët, përtej krahinave dhe besimeve.",
                                  "Shkolla dhe libri shqip ishin rruga për ta zgjuar popullin dhe për ta përgatitur për "
                                  "shtetin e vet."},
                                 "gjuha si bazë e bashkimit kombëtar")},
                      {exercise(bank.next("literature"), false), exercise(bank.next("literature"), false),
                       exercise(bank.next("literature"), false)},
                      {exercise(bank.next("literature"), false), exercise(bank.next("literature"), false),
                       exercise(bank.next("literature"), false)}});
    return l;
}

LessonContent numbers(QuestionBank& bank) {
    LessonContent l;
    l.title = "Sistemet numerike";
    l.pages.push_back(intro(
        1, l.title,
        {"të kuptosh si paraqiten numrat në sistemin binar dhe heksadecimal;", "të kthesh numrat nga një sistem në tjetrin;",
         "të lidhësh bitët dhe bajtët me madhësinë e të dhënave."},
        {"Kompjuteri i ruan dhe i përpunon të gjitha të dhënat në formë numrash binarë, të shkruar vetëm me shifrat 0 dhe 1. "
         "Çdo shifër binare quhet bit. Tetë bite së bashku formojnë një bajt, njësinë bazë të matjes së kujtesës.",
         "Ne njerëzit përdorim sistemin dhjetor, me bazë 10. Programuesit përdorin shpesh edhe sistemin heksadecimal, me "
         "bazë 16, sepse çdo shifër heksadecimale zëvendëson saktësisht katër bite."},
        {},
        {FigureKind::Table,
         {3},
         {"Dhjetor", "Binar", "Heksadecimal", "5", "101", "5", "10", "1010", "A", "15", "1111", "F", "16", "10000", "10",
          "255", "11111111", "FF"}}));
    // The example of this section converts from decimal; the bank draws either direction.
    Question to_binary = bank.next("binary");
    while (to_binary.text.rfind("Shkruani numrin dhjetor", 0) != 0) to_binary = bank.next("binary");
    l.pages.push_back(theory("1. Nga dhjetori në binar",
                             {"Numri dhjetor pjesëtohet vazhdimisht me 2 dhe shënohen mbetjet. Mbetjet, të lexuara nga e "
                              "fundit te e para, japin numrin binar."},
                             {}, {}, {example(to_binary, 1)},
                             "Numri i biteve të nevojshme rritet me një sa herë që numri dyfishohet."));
    l.pages.push_back(theory("2. Nga binari në dhjetor; sistemi heksadecimal",
                             {"Çdo pozicion i numrit binar ka peshën e vet: 1, 2, 4, 8, 16, …, duke filluar nga e djathta. "
                              "Numri dhjetor është shuma e peshave të pozicioneve ku shifra është 1.",
                              "Në sistemin heksadecimal përdoren shifrat 0–9 dhe shkronjat A (10), B (11), C (12), D (13), "
                              "E (14), F (15)."},
                             {}, {}, {example(bank.next("hex"), 2)}));
    add_exercises(l, {{exercise(bank.next("binary"), true), exercise(bank.next("binary"), false),
                       exercise(bank.next("hex"), true)},
                      {exercise(bank.next("hex"), true), exercise(bank.next("units"), false),
                       exercise(bank.next("binary"), true)},
                      {exercise(bank.next("binary"), false), exercise(bank.next("hex"), false),
                       exercise(bank.next("units"), false)}});
    return l;
}

LessonContent algorithms(QuestionBank& bank) {
    LessonContent l;
    l.title = "Algoritmet dhe bllokskemat";
    l.pages.push_back(intro(
        2, l.title,
        {"të përkufizosh algoritmin dhe vetitë e tij;", "të njohësh simbolet e bllokskemës;",
         "të ndjekësh hap pas hapi një algoritëm me degëzim dhe me cikël."},
        {"Algoritmi është një varg i fundëm hapash të qartë, që na çon nga të dhënat fillestare te zgjidhja e një problemi. "
         "Një recetë gatimi ose udhëzimet për të shkuar në një adresë janë shembuj algoritmesh nga jeta e përditshme.",
         "Një algoritëm i mirë duhet të jetë i saktë, i qartë dhe të përfundojë pas një numri të fundëm hapash."},
        {}, {FigureKind::BlockDiagram, {}, {"Të dhëna", "Algoritmi", "Rezultati"}}));
    l.pages.push_back(theory(
        "1. Simbolet e bllokskemës",
        {"Bllokskema e paraqet algoritmin me figura të lidhura me shigjeta:"},
        {"Drejtkëndëshi me cepa të rrumbullakët shënon fillimin dhe fundin.",
         "Paralelogrami shënon leximin e të dhënave dhe shkrimin e rezultateve.",
         "Drejtkëndëshi shënon një veprim përpunimi, p.sh. m = a.", "Rombi shënon një kusht, me dy dalje: «Po» dhe «Jo»."},
        {FigureKind::Flowchart, {}, {"Fillim", "Lexo a, b", "?a > b|m = b", "m = a", "Shkruaj m", "Fund"}}));
    Question loop = bank.next("code");
    l.pages.push_back(theory(
        "2. Ciklet",
        {"Cikli përsërit një grup veprimesh derisa një kusht të mos plotësohet më. Në gjuhën Python cikli for i përsërit "
         "veprimet për çdo vlerë të një vargu, ndërsa cikli while i përsërit ato për sa kohë që kushti është i vërtetë."},
        {}, loop.figure, {example(loop, 1)}));
    add_exercises(l, {{exercise(bank.next("flowchart"), false), exercise(bank.next("code"), true)},
                      {exercise(bank.next("code"), false), exercise(bank.next("logic"), false)},
                      {exercise(bank.next("facts"), false), exercise(bank.next("facts"), false),
                       exercise(bank.next("facts"), false)}});
    return l;
}

}  // namespace

LessonContent lesson_content(const std::string& subject, int which, QuestionBank& bank) {
    if (subject == "mat") return which == 0 ? quadratics(bank) : pythagoras(bank);
    if (subject == "shq") return which == 0 ? figures(bank) : revival(bank);
    if (subject == "tik") return which == 0 ? numbers(bank) : algorithms(bank);
    throw std::invalid_argument("no lessons for subject " + subject);
}

}  // namespace demo
