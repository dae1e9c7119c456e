/*
 * Produces exam questions with shuffled options, either computed from random numbers or dealt from
 * written decks. next picks a category, make finds its deck or generator, and shuffle_options then
 * moves the options around and records where the right one went. Until that step the right option
 * has to come first, in generators and decks alike. One random source feeds the generators, the
 * decks and the shuffles, so an added or removed draw can change the questions after it. Many
 * generators choose the answer first and work back to the task, which keeps the results whole.
 */
#include "QuestionBank.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>

namespace demo {

// Writes the typographic minus, not the ASCII hyphen. Options are compared as text, so numbers
// that may be negative go through here to be spelled alike.
std::string num(long v) { return v < 0 ? "−" + std::to_string(-v) : std::to_string(v); }

// The digits take several bytes each in UTF-8, so they are looked up as strings rather than
// computed as characters. −12 gives "⁻¹²".
std::string superscript(long v) {
    static const char* digits[] = {"⁰", "¹", "²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹"};
    std::string s = v < 0 ? "⁻" : "", out;
    for (char ch : std::to_string(v < 0 ? -v : v)) s += digits[ch - '0'];
    return s;
}

// Drops the sign: −2 gives "₂". The calls below pass root numbers, term indexes and logarithm
// bases, which are positive.
std::string subscript(long v) {
    static const char* digits[] = {"₀", "₁", "₂", "₃", "₄", "₅", "₆", "₇", "₈", "₉"};
    std::string s;
    for (char ch : std::to_string(v < 0 ? -v : v)) s += digits[ch - '0'];
    return s;
}

// Expects the right option at index 0 and sets correct to its place after the shuffle: if it lands
// third, correct becomes 2, which answer_letter shows as C. Two equal options throw logic_error,
// since the search by text could then mark the wrong copy. An open question, with no options,
// passes through with correct untouched.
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
        // Skipping repeats is what lets callers list more than three candidates: formulas that
        // differ in general can meet for some numbers. Order matters, as later candidates are used
        // only when earlier ones drop out.
        if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
    }
    // Fails rather than giving a question with fewer than four options; next adds the category to
    // the message.
    if (out.size() < 4) throw std::logic_error("too few distinct options for " + right);
    return out;
}

// "2x² − 3x + 1", "x² − 9", "−x² + 4x".
std::string poly2(long a, long b, long c, const std::string& var = "x") {
    std::string s;
    // Appends one term. The first term written carries a minus without spaces, later ones get a
    // spaced sign, and a zero coefficient writes nothing. A coefficient of 1 or −1 shows its digit
    // only in the constant: (−1, 4, 0) gives "−x² + 4x", and (0, 1, 1) gives "x + 1".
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

// Puts the sign in front of the fraction, whichever part carried it, and prints a whole number for
// denominator 1. It does not cancel, so worked steps can show an unreduced result: (3, −6) gives
// "−\frac{3}{6}" here and "−\frac{1}{2}" from reduced.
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
    // The gcd is 0 only for 0 over 0, and dividing by it would be undefined.
    if (g == 0) g = 1;
    return frac(n / g, d / g);
}

// In parentheses when negative: "(−2)".
std::string par(long v) { return v < 0 ? "(" + num(v) + ")" : num(v); }

// Takes the lowest bit each round and puts it in front, so 19 becomes "10011". Zero needs its own
// answer because the loop would leave the string empty, as it does for negative values.
std::string binary(long v) {
    if (v == 0) return "0";
    std::string s;
    while (v > 0) {
        s.insert(s.begin(), static_cast<char>('0' + (v & 1)));
        v >>= 1;
    }
    return s;
}

// Works like binary with remainders by 16: 43 gives B (11), then 2, so "2B".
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

// The drawn categories, one function each. Their sentences are built around the drawn numbers,
// so they live here rather than in the texts files.

// ---- Matematikë -----------------------------------------------------------------------------

Question math_linear(Rng& r) {
    Question q;
    // The solution x is drawn first and the right side computed from it, which keeps the last
    // division whole. With a = 2, x = 3, b = −7 the task reads "2x − 7 = −1", and the steps go
    // through 2x = −1 + 7 = 6 to x = 3.
    long x = r.range(-6, 9), a = r.range(2, 7), b = r.range(-12, 12);
    // A zero constant would vanish from the formula and leave the step that moves it with "+ 0".
    if (b == 0) b = 5;
    long c = a * x + b;
    q.text = "Zgjidhni ekuacionin:";
    q.formula = poly1(a, b) + " = " + num(c);
    // x + 1, x − 2 and x + 3 differ from x and from each other, so three wrong options are sure
    // even when x = 0 makes −x a repeat.
    q.options = with_distractors("x = " + num(x), {"x = " + num(-x), "x = " + num(x + 1), "x = " + num(x - 2),
                                                   "x = " + num(c + b), "x = " + num(x + 3)});
    q.steps = {poly1(a, 0) + " = " + num(c) + (b > 0 ? " − " : " + ") + std::to_string(b < 0 ? -b : b),
               poly1(a, 0) + " = " + num(c - b), "x = " + frac(c - b, a) + (a != 1 ? " = " + num(x) : "")};
    q.answer = "x = " + num(x);
    return q;
}

Question math_quadratic(Rng& r) {
    Question q;
    // The roots come first: −2 and 3 give b = −1, c = −6 and "x² − x − 6 = 0".
    long r1 = r.range(-5, 6), r2 = r.range(-4, 7);
    // Equal roots are spread by 3, so there are two separate answers and the discriminant stays
    // above zero.
    if (r1 == r2) r2 = r1 + 3;
    // Sorting gives a pair of roots one spelling, smaller first, which matters because options are
    // compared as text.
    if (r1 > r2) std::swap(r1, r2);
    long b = -(r1 + r2), c = r1 * r2;
    q.text = "Zgjidhni ekuacionin:";
    q.formula = poly2(1, b, c) + " = 0";
    auto pair = [](long u, long v) { return "x" + subscript(1) + " = " + num(u) + ";  x" + subscript(2) + " = " + num(v); };
    q.options = with_distractors(pair(r1, r2), {pair(-r2, -r1), pair(r1, -r2), pair(r1 - 1, r2 + 1), pair(-r1, r2),
                                                pair(r1 + 2, r2 + 2)});
    long d = b * b - 4 * c;
    // d equals (r1 − r2)², so its root is whole; rounding guards against a floating result just
    // below it, which a plain cast would cut down. For the roots −2 and 3, d = 1 + 24 = 25 and sd
    // = 5, and (1 ± 5) / 2 leads back to them.
    long sd = std::lround(std::sqrt(static_cast<double>(d)));
    q.steps = {"D = b² − 4ac = " + par(b) + "² − 4 · 1 · " + par(c) + " = " + num(d),
               "x = \\frac{" + num(-b) + " ± \\sqrt{" + std::to_string(d) + "}}{2} = \\frac{" + num(-b) + " ± " +
                   std::to_string(sd) + "}{2}",
               pair(r1, r2)};
    q.answer = pair(r1, r2);
    if (r.chance(0.4)) q.figure = {FigureKind::Parabola, {1.0, static_cast<double>(b), static_cast<double>(c)}, {}};
    return q;
}

Question math_percent(Rng& r) {
    Question q;
    struct Thing {
        const char* a;    // "Një xhaketë"
        const char* the;  // "xhaketa"
        const char* its;  // "i saj"
    };
    static const Thing things[] = {{"Një xhaketë", "xhaketa", "i saj"},
                                   {"Një libër", "libri", "i tij"},
                                   {"Një biçikletë", "biçikleta", "i saj"},
                                   {"Një çantë shkollore", "çanta", "i saj"}};
    // The three forms of a noun have to agree in gender, so a row is picked as a whole. The upper
    // bounds passed to range here and below are last indexes and must follow the table lengths.
    const Thing& t = things[r.range(0, 3)];
    static const long prices[] = {800, 1200, 1500, 2000, 2400, 3000, 4500};
    static const long cuts[] = {10, 15, 20, 25, 30, 40};
    long p = prices[r.range(0, 6)], d = cuts[r.range(0, 5)];
    if ((p * d) % 100 != 0) d = 20;
    long off = p * d / 100, now = p - off;
    q.text = std::string(t.a) + " kushton " + std::to_string(p) + " lekë. Në uljet e sezonit çmimi " + t.its +
             " ulet me " + std::to_string(d) + "%. Sa lekë kushton " + t.the + " pas uljes?";
    // For 1200 lekë less 15% the answer is 1020. p − d takes the percentage for an amount (1185),
    // off gives the discount alone (180), and p + off raises the price (1380).
    q.options = with_distractors(std::to_string(now) + " lekë",
                                 {std::to_string(p - d) + " lekë", std::to_string(off) + " lekë",
                                  std::to_string(p + off) + " lekë", std::to_string(now - off / 2) + " lekë"});
    q.steps = {"Ulja: " + std::to_string(d) + "% e " + std::to_string(p) + " lekëve = \\frac{" + std::to_string(d) +
                   "}{100} · " + std::to_string(p) + " = " + std::to_string(off) + " lekë",
               "Çmimi i ri: " + std::to_string(p) + " − " + std::to_string(off) + " = " + std::to_string(now) + " lekë"};
    q.answer = std::to_string(now) + " lekë";
    return q;
}

Question math_fraction(Rng& r) {
    Question q;
    static const long dens[] = {2, 3, 4, 5, 6};
    long b = dens[r.range(0, 4)], d = dens[r.range(0, 4)];
    // Keeps the denominators different, so there is something to bring to a common one: 6 and 6
    // become 6 and 4, 3 and 3 become 3 and 4.
    if (b == d) d = b == 6 ? 4 : b + 1;
    long a = r.range(1, static_cast<int>(b) - 1), c = r.range(1, static_cast<int>(d) - 1);
    // A paper prints its fractions in lowest terms.
    while (std::gcd(a, b) != 1) --a;
    while (std::gcd(c, d) != 1) --c;
    // Cross products over b · d, not over the least common denominator; reduced evens that out.
    // 1/6 + 1/3 gives 9/18, printed as 1/2.
    long n = a * d + c * b, m = b * d;
    q.text = "Njehsoni vlerën e shprehjes:";
    q.formula = frac(a, b) + " + " + frac(c, d);
    // Each candidate goes through reduced, so fractions of equal value have the same text and
    // with_distractors can drop the repeat. The first adds tops and bottoms separately, the third
    // multiplies instead of adding.
    q.options = with_distractors(reduced(n, m), {reduced(a + c, b + d), reduced(a + c, b * d), reduced(a * c, b * d),
                                                 reduced(n + 1, m), reduced(n, m + 1)});
    long l = std::lcm(b, d);
    q.steps = {"Sjellim thyesat në emëruesin e përbashkët " + std::to_string(l) + ":",
               frac(a, b) + " + " + frac(c, d) + " = " + frac(a * (l / b), l) + " + " + frac(c * (l / d), l) + " = " +
                   frac(a * (l / b) + c * (l / d), l)};
    // The simplifying step appears only when the sum can still be cancelled: 1/6 + 2/6 = 3/6 gets
    // it, 3/12 + 2/12 = 5/12 does not.
    if (reduced(n, m) != frac(a * (l / b) + c * (l / d), l)) q.steps.push_back("Thjeshtojmë: " + reduced(n, m));
    q.answer = reduced(n, m);
    return q;
}

Question math_pythagoras(Rng& r) {
    Question q;
    // Each row holds the shorter leg, the longer leg and the hypotenuse; the code below relies on
    // that order.
    static const long triples[][3] = {{3, 4, 5}, {6, 8, 10}, {5, 12, 13}, {8, 15, 17}, {9, 12, 15}, {7, 24, 25}};
    const long* t = triples[r.range(0, 5)];
    long a = t[0], b = t[1], c = t[2];
    // Both forms take AC = a and BC = b, and put "?" in the figure at the side that is asked for.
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
    return q;
}

Question math_circle(Rng& r) {
    Question q;
    long rad = r.range(2, 9);
    q.figure = {FigureKind::Circle, {}, {"r = " + std::to_string(rad) + " cm"}};
    if (r.chance(0.5)) {
        q.text = "Rrethi në figurë ka rreze r = " + std::to_string(rad) + " cm. Sa është syprina e qarkut?";
        // For r = 2 the first candidate is 4π like the right area and is dropped; the next ones
        // give 2π, 8π and 6π.
        q.options = with_distractors(std::to_string(rad * rad) + "π cm²", {std::to_string(2 * rad) + "π cm²",
                                                                          std::to_string(rad) + "π cm²",
                                                                          std::to_string(2 * rad * rad) + "π cm²",
                                                                          std::to_string(rad * rad + rad) + "π cm²",
                                                                          std::to_string((rad + 1) * (rad + 1)) + "π cm²"});
        q.steps = {"S = πr²", "S = π · " + std::to_string(rad) + "² = " + std::to_string(rad * rad) + "π cm²"};
        q.answer = std::to_string(rad * rad) + "π cm²";
    } else {
        q.text = "Rrethi në figurë ka rreze r = " + std::to_string(rad) + " cm. Sa është gjatësia e rrethit?";
        // There is no spare here: for r = 2 the candidate r² equals the right 4π, so the other
        // three, 2π, 8π and 6π, are all needed.
        q.options = with_distractors(std::to_string(2 * rad) + "π cm", {std::to_string(rad * rad) + "π cm",
                                                                       std::to_string(rad) + "π cm",
                                                                       std::to_string(4 * rad) + "π cm",
                                                                       std::to_string(2 * rad + 2) + "π cm"});
        q.steps = {"L = 2πr", "L = 2 · π · " + std::to_string(rad) + " = " + std::to_string(2 * rad) + "π cm"};
        q.answer = std::to_string(2 * rad) + "π cm";
    }
    return q;
}

Question math_function(Rng& r) {
    Question q;
    long a = r.range(1, 3), b = r.range(-5, 5), c = r.range(-4, 6), x = r.range(-3, 3);
    // At x = 0 the value is just c, and slips in the x terms could not show.
    if (x == 0) x = 2;
    long v = a * x * x + b * x + c;
    q.text = "Jepet funksioni f(x) = " + poly2(a, b, c) + ". Sa është vlera f(" + num(x) + ")?";
    // Distractors: a sign slip in the middle term, a slip by one, x² read as 2x.
    q.options = with_distractors(num(v), {num(a * x * x - b * x + c), num(v + 1), num(a * 2 * x + b * x + c), num(-v),
                                          num(v - 3), num(v + 2), num(v - 1)});
    // Leaves out zero terms and a leading coefficient of 1, as poly2 does, so the line can be read
    // against the formula. For x² − 3x + 2 at x = −2 it is "(−2)² − 3 · (−2) + 2", which gives 12.
    std::string sub = (a == 1 ? "" : std::to_string(a) + " · ") + par(x) + "²";
    if (b != 0) sub += (b > 0 ? " + " : " − ") + std::to_string(b < 0 ? -b : b) + " · " + par(x);
    if (c != 0) sub += (c > 0 ? " + " : " − ") + std::to_string(c < 0 ? -c : c);
    q.steps = {"Zëvendësojmë x = " + num(x) + " në formulën e funksionit:", "f(" + num(x) + ") = " + sub + " = " + num(v)};
    q.answer = "f(" + num(x) + ") = " + num(v);
    return q;
}

Question math_progression(Rng& r) {
    Question q;
    long a1 = r.range(-4, 8), d = r.range(2, 6), n = r.range(8, 15);
    // a1 = −4, d = 3, n = 10 gives −4 + 9 · 3 = 23.
    long an = a1 + (n - 1) * d;
    q.text = "Jepet progresioni aritmetik " + num(a1) + ", " + num(a1 + d) + ", " + num(a1 + 2 * d) + ", " + num(a1 + 3 * d) +
             ", … Sa është kufiza a" + subscript(n) + "?";
    // a1 + n · d is the same number as an + d, and the added 1 keeps the last candidate apart from
    // the first. a1 · n equals the right term whenever a1 = d, and then the other three fill the
    // options.
    q.options = with_distractors(num(an), {num(an + d), num(an - d), num(a1 * n), num(a1 + n * d + 1)});
    q.steps = {"Diferenca: d = " + num(a1 + d) + " − " + par(a1) + " = " + num(d),
               "a" + subscript(n) + " = a" + subscript(1) + " + (" + std::to_string(n) + " − 1) · d = " + num(a1) + " + " +
                   std::to_string(n - 1) + " · " + num(d) + " = " + num(an)};
    q.answer = "a" + subscript(n) + " = " + num(an);
    return q;
}

Question math_powers(Rng& r) {
    Question q;
    long base = r.range(2, 5), m = r.range(2, 5), k = r.range(2, 4);
    q.text = "Thjeshtoni shprehjen:";
    q.formula = std::to_string(base) + superscript(m) + " · " + std::to_string(base) + superscript(k);
    std::string b = std::to_string(base);
    // For 3² · 3⁴ the right 3⁶ stands against 3⁸ (exponents multiplied), 9⁶ and 9⁸ (bases
    // multiplied too). When both exponents are 2, sum and product are 4, the first candidate drops
    // out and a later one takes its place.
    q.options = with_distractors(b + superscript(m + k), {b + superscript(m * k), std::to_string(base * base) + superscript(m + k),
                                                         std::to_string(base * base) + superscript(m * k),
                                                         b + superscript(m + k + 1), b + superscript(m + k - 1),
                                                         std::to_string(2 * base) + superscript(m + k)});
    q.steps = {"Për fuqitë me bazë të njëjtë: aᵐ · aⁿ = aᵐ⁺ⁿ", q.formula + " = " + b + superscript(m + k)};
    q.answer = b + superscript(m + k);
    return q;
}

Question math_logarithm(Rng& r) {
    Question q;
    static const long bases[] = {2, 3, 5, 10};
    long base = bases[r.range(0, 3)];
    // The exponent's range depends on the base, which holds the value to at most 64, 81, 125 and
    // 10000 for bases 2, 3, 5 and 10.
    long e = base == 10 ? r.range(2, 4) : base == 5 ? r.range(2, 3) : r.range(3, base == 2 ? 6 : 4);
    long value = 1;
    for (long i = 0; i < e; ++i) value *= base;
    q.text = "Njehsoni:";
    q.formula = (base == 10 ? std::string("log ") : "log" + subscript(base) + " ") + std::to_string(value);
    // For log₂ 8 = 3, e + 1, value / base and value / 2 are all 4, so the options become 3, 4, 2
    // and 5.
    q.options = with_distractors(num(e), {num(e + 1), num(value / base), num(e - 1), num(value / 2), num(e + 2), num(value)});
    q.steps = {"Kërkojmë eksponentin me të cilin " + std::to_string(base) + " jep " + std::to_string(value) + ":",
               std::to_string(base) + superscript(e) + " = " + std::to_string(value) + ", prandaj " + q.formula + " = " + num(e)};
    q.answer = num(e);
    return q;
}

Question math_probability(Rng& r) {
    Question q;
    // Values 2 and 3 both lead to the last branch, the one with drawn numbers.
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
        // With as many red as white balls both colours would have the same probability, and a
        // wrong option would equal the right one.
        if (red == white) white += 1;
        q.text = "Në një kuti ka " + std::to_string(red) + " topa të kuq dhe " + std::to_string(white) +
                 " topa të bardhë. Nxirret rastësisht një top. Sa është probabiliteti që topi të jetë i kuq?";
        q.options = with_distractors(reduced(red, red + white), {reduced(red, white), reduced(white, red + white),
                                                                 reduced(1, red + white), reduced(red + 1, red + white + 1)});
        // The reduced form is added only when something cancels: 2 red and 4 white show 2/6 = 1/3,
        // while 2 red and 3 white show just 2/5.
        q.steps = {"Gjithsej topa: " + std::to_string(red) + " + " + std::to_string(white) + " = " + std::to_string(red + white),
                   "P = " + frac(red, red + white) +
                       (std::gcd(red, red + white) > 1 ? " = " + reduced(red, red + white) : std::string())};
        q.answer = reduced(red, red + white);
    }
    return q;
}

Question math_mean(Rng& r) {
    Question q;
    const bool chart = r.chance(0.5);
    // Four values, then a fifth that makes the mean a whole number.
    const int lo = chart ? 1 : 4, hi = chart ? 6 : 10;
    std::vector<long> values;
    long sum = 0;
    for (int i = 0; i < 4; ++i) {
        values.push_back(r.range(lo, hi));
        sum += values.back();
    }
    // Starts at the lowest allowed value and climbs at most four steps, so it stays within the
    // range of the others. Marks 5, 7, 8 and 9 add up to 29, the fifth becomes 6, and the mean is
    // 35 / 5 = 7.
    long fifth = lo;
    while ((sum + fifth) % 5 != 0) ++fifth;
    values.push_back(fifth);
    sum += fifth;
    long mean = sum / 5;
    std::string list;
    for (std::size_t i = 0; i < values.size(); ++i) list += (i ? ", " : "") + std::to_string(values[i]);
    std::string unit = chart ? " orë" : "";
    // The chart form leaves the numbers out of the text, so they reach the reader through the
    // bars; the worked step lists them in both forms.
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
    return q;
}

Question math_angles(Rng& r) {
    Question q;
    // Multiples of 5, at most 80 and 70, so the third angle is at least 30°.
    long a = 5 * r.range(7, 16), b = 5 * r.range(6, 14);
    long c = 180 - a - b;
    q.text = "Në trekëndëshin ABC, ∠A = " + std::to_string(a) + "° dhe ∠B = " + std::to_string(b) +
             "°. Sa është masa e këndit C?";
    q.figure = {FigureKind::Triangle, {}, {"A", "B", "C", std::to_string(a) + "°", std::to_string(b) + "°", "?"}};
    // When a + b is 90 the first candidate equals angle C and is dropped, and the other three are
    // all needed: 40° and 50° leave 100°, 270° and 80° beside the right 90°.
    q.options = with_distractors(std::to_string(c) + "°", {std::to_string(a + b) + "°", std::to_string(c + 10) + "°",
                                                          std::to_string(360 - a - b) + "°", std::to_string(c - 10) + "°"});
    q.steps = {"Shuma e këndeve të brendshme të trekëndëshit është 180°.",
               "∠C = 180° − " + std::to_string(a) + "° − " + std::to_string(b) + "° = " + std::to_string(c) + "°"};
    q.answer = std::to_string(c) + "°";
    return q;
}

Question math_inequality(Rng& r) {
    Question q;
    // a is positive, so dividing by it does not turn the inequality round. a = 3, x = 2, b = −4
    // gives "3x − 4 > 2", then 3x > 6 and x > 2.
    long a = r.range(2, 5), x = r.range(-2, 5), b = r.range(-9, 9);
    if (b == 0) b = -4;
    long c = a * x + b;
    q.text = "Zgjidhni inekuacionin:";
    q.formula = poly1(a, b) + " > " + num(c);
    // For x = 0 the option with −x repeats the right one and x + 2 takes its place.
    q.options = with_distractors("x > " + num(x), {"x < " + num(x), "x ≥ " + num(x), "x > " + num(-x), "x > " + num(x + 2)});
    q.figure = {FigureKind::NumberLine, {static_cast<double>(x - 4), static_cast<double>(x + 5), static_cast<double>(x), 1, 0}, {}};
    q.steps = {poly1(a, 0) + " > " + num(c) + (b > 0 ? " − " : " + ") + std::to_string(b < 0 ? -b : b),
               poly1(a, 0) + " > " + num(c - b), "x > " + num(x) + "  (pika " + num(x) + " nuk përfshihet)"};
    q.answer = "x > " + num(x);
    // The figure would give the answer away on a question page; the solution draws it.
    q.figure = {};
    return q;
}

Question math_roots(Rng& r) {
    Question q;
    static const long ks[] = {2, 3, 5};
    // k has no square factor, so nothing more can be taken out of √k. k = 3, a = 2, b = 4 gives
    // √12 + √48 = 2√3 + 4√3 = 6√3.
    long k = ks[r.range(0, 2)], a = r.range(2, 5), b = r.range(1, 4);
    // With a = b = 2 the product would equal the sum, and a wrong option the right one.
    if (a == b) a += 1;
    q.text = "Thjeshtoni shprehjen:";
    q.formula = "\\sqrt{" + std::to_string(a * a * k) + "} + \\sqrt{" + std::to_string(b * b * k) + "}";
    std::string rk = "\\sqrt{" + std::to_string(k) + "}";
    // a = 2, b = 3 makes both a · b and a + b + 1 equal 6; the last candidate is then used.
    q.options = with_distractors(std::to_string(a + b) + rk, {"\\sqrt{" + std::to_string(a * a * k + b * b * k) + "}",
                                                              std::to_string(a * b) + rk, std::to_string(a + b + 1) + rk,
                                                              std::to_string(a + b) + "\\sqrt{" + std::to_string(2 * k) + "}"});
    // Leaves out a factor of 1, which b can be, so a step shows √3 and not 1√3.
    auto times_root = [&](long n) { return (n == 1 ? std::string() : std::to_string(n)) + rk; };
    q.steps = {"\\sqrt{" + std::to_string(a * a * k) + "} = " + times_root(a) + ",   \\sqrt{" +
                   std::to_string(b * b * k) + "} = " + times_root(b),
               times_root(a) + " + " + times_root(b) + " = " + times_root(a + b)};
    q.answer = std::to_string(a + b) + rk;
    return q;
}

Question math_system(Rng& r) {
    Question q;
    long x = r.range(1, 8), y = r.range(-3, 6);
    // Keeps the swapped pair (y; x) a wrong answer.
    if (x == y) y -= 2;
    // x = 5, y = −2 prints the right sides 3 and 7; adding the equations gives 2x = 10, then y = 3
    // − 5 = −2.
    long s = x + y, d = x - y;
    q.text = "Zgjidhni sistemin e ekuacioneve:";
    q.formula = "x + y = " + num(s) + ",     x − y = " + num(d);
    auto pt = [](long u, long v) { return "(" + num(u) + "; " + num(v) + ")"; };
    // (x + 1; y − 1) still fits the first equation and fails only the second. When y = x + 1 it is
    // the same as the swapped pair, and the last two candidates are both needed.
    q.options = with_distractors(pt(x, y), {pt(y, x), pt(x + 1, y - 1), pt(s, d), pt(-x, y)});
    q.steps = {"Mbledhim ekuacionet: 2x = " + num(s + d) + ", pra x = " + num(x),
               "y = " + num(s) + " − " + par(x) + " = " + num(y), "Zgjidhja: " + pt(x, y)};
    q.answer = pt(x, y);
    return q;
}

Question math_derivative(Rng& r) {
    Question q;
    long a = r.range(2, 5), b = r.range(-7, 7), c = r.range(-5, 9);
    // With b = 0 the option with −b would be the same as the right one.
    if (b == 0) b = -3;
    q.text = "Gjeni derivatin e funksionit f(x) = " + poly2(a, b, c) + ".";
    // For 3x² − 4x + 5 the answer 6x − 4 stands against 3x − 4 (no factor 2), 6x + 1 (the constant
    // kept) and 6x² − 4x (powers not lowered). If c = 0 the second repeats the answer and 2ax − b
    // steps in.
    q.options = with_distractors("f'(x) = " + poly1(2 * a, b), {"f'(x) = " + poly1(a, b), "f'(x) = " + poly1(2 * a, b + c),
                                                                "f'(x) = " + poly2(2 * a, b, 0), "f'(x) = " + poly1(2 * a, -b)});
    q.steps = {"(xⁿ)' = n · xⁿ⁻¹ dhe derivati i një konstanteje është 0.",
               "f'(x) = " + std::to_string(a) + " · 2x " + (b > 0 ? "+ " : "− ") + std::to_string(b < 0 ? -b : b) + " = " +
                   poly1(2 * a, b)};
    q.answer = "f'(x) = " + poly1(2 * a, b);
    return q;
}

Question math_vectors(Rng& r) {
    Question q;
    // Neither arrow can have length zero, as x1 and y2 start at 1.
    long x1 = r.range(1, 4), y1 = r.range(0, 3), x2 = r.range(0, 3), y2 = r.range(1, 4);
    // Equal vectors would lie on top of each other in the figure.
    if (x1 == x2 && y1 == y2) x2 += 1;
    auto pt = [](long u, long v) { return "(" + num(u) + "; " + num(v) + ")"; };
    q.text = "Në figurë jepen vektorët a" + pt(x1, y1) + " dhe b" + pt(x2, y2) + ". Gjeni koordinatat e vektorit a + b.";
    q.figure = {FigureKind::Vectors, {double(x1), double(y1), double(x2), double(y2)}, {"a", "b"}};
    // (x1 + y1; x2 + y2) adds within each vector. It equals the right sum when y1 = x2: for a(3;
    // 1) and b(1; 2) both are (4; 3), so the next candidate, (5; 3), is used.
    q.options = with_distractors(pt(x1 + x2, y1 + y2), {pt(x1 - x2, y1 - y2), pt(x1 * x2, y1 * y2), pt(x1 + y1, x2 + y2),
                                                        pt(x1 + x2 + 1, y1 + y2), pt(x1 + x2, y1 + y2 + 1),
                                                        pt(x2 - x1, y2 - y1)});
    q.steps = {"Vektorët mblidhen koordinatë me koordinatë:",
               "a + b = (" + num(x1) + " + " + num(x2) + "; " + num(y1) + " + " + num(y2) +
                   ") = " + pt(x1 + x2, y1 + y2)};
    q.answer = pt(x1 + x2, y1 + y2);
    return q;
}

// ---- Informatikë ---------------------------------------------------------------------------

Question informatics_binary(Rng& r) {
    Question q;
    long v = r.range(19, 120);
    if (r.chance(0.5)) {
        q.text = "Shkruani numrin dhjetor " + std::to_string(v) + " në sistemin binar.";
        q.options = with_distractors(binary(v) + "₂", {binary(v + 1) + "₂", binary(v - 2) + "₂", binary(v ^ 4) + "₂",
                                                      binary(v ^ 16) + "₂"});
        std::string work;
        // Lists the divisions in order, lowest digit first: 19 leaves 1, 1, 0, 0, 1, which read
        // from the end is 10011.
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
            // Position 0 is the highest digit, so its power is the length less one. With zeros
            // skipped, 10011 gives 2⁴ + 2¹ + 2⁰.
            long p = static_cast<long>(b.size() - 1 - i);
            sum += (sum.empty() ? "" : " + ") + std::string("2") + superscript(p);
        }
        q.steps = {b + "₂ = " + sum, "= " + std::to_string(v)};
        q.answer = std::to_string(v);
    }
    return q;
}

Question informatics_hex(Rng& r) {
    Question q;
    // The range gives two hex digits, 1A to FA, and the worked step depends on that: it splits the
    // number into sixteens and units only.
    long v = r.range(26, 250);
    q.text = "Ktheni numrin heksadecimal " + hex(v) + "₁₆ në sistemin dhjetor.";
    // v / 16 * 10 + v % 16 reads the sixteens digit as tens: 2B, which is 43, becomes 2 · 10 + 11
    // = 31.
    q.options = with_distractors(std::to_string(v), {std::to_string(v + 16), std::to_string(v - 1), std::to_string(v / 16 * 10 + v % 16),
                                                     std::to_string(v + 6)});
    q.steps = {hex(v) + "₁₆ = " + std::to_string(v / 16) + " · 16 + " + std::to_string(v % 16), "= " + std::to_string(v)};
    q.answer = std::to_string(v);
    return q;
}

Question informatics_units(Rng& r) {
    Question q;
    int kind = r.range(0, 2);
    if (kind == 0) {
        long bits = r.range(3, 6);
        q.text = "Sa vlera të ndryshme mund të paraqiten me " + std::to_string(bits) + " bite?";
        // For 4 bits the answer 16 stands against 4, 8 and 15, the last being the highest value
        // instead of the number of values.
        q.options = with_distractors(std::to_string(1L << bits), {std::to_string(bits), std::to_string(2 * bits),
                                                                 std::to_string((1L << bits) - 1), std::to_string(bits * bits)});
        q.steps = {"Me n bite paraqiten 2ⁿ vlera.", "2" + superscript(bits) + " = " + std::to_string(1L << bits)};
        q.answer = std::to_string(1L << bits);
    } else {
        long mb = 1L << r.range(1, 3);
        q.text = "Një skedar ka madhësi " + std::to_string(mb) + " MB. Sa KB janë (1 MB = 1024 KB)?";
        // Only three wrong amounts are listed, so they must stay distinct: for 4 MB they are 4000,
        // 32 and 32768 KB beside the right 4096.
        q.options = with_distractors(std::to_string(mb * 1024) + " KB", {std::to_string(mb * 1000) + " KB",
                                                                        std::to_string(mb * 8) + " KB",
                                                                        std::to_string(mb * 1024 * 8) + " KB"});
        q.steps = {std::to_string(mb) + " MB = " + std::to_string(mb) + " · 1024 KB = " + std::to_string(mb * 1024) + " KB"};
        q.answer = std::to_string(mb * 1024) + " KB";
    }
    return q;
}

Question informatics_logic(Rng& r) {
    Question q;
    static const char* gates[][2] = {{"AND", "OR"}, {"OR", "AND"}, {"AND", "AND"}, {"OR", "OR"}};
    auto g = gates[r.range(0, 3)];
    int a = r.range(0, 1), b = r.range(0, 1), c = r.range(0, 1);
    // Taking the gate as std::string makes == compare the text; between two char pointers it would
    // compare addresses. x and y are 0 or 1, so the bitwise operators act as logical ones.
    auto apply = [](const std::string& gate, int x, int y) { return gate == "AND" ? (x & y) : (x | y); };
    // The first gate's output feeds the second together with C: AND then OR with A = 1, B = 0, C =
    // 1 gives 0, then 1.
    int first = apply(g[0], a, b), out = apply(g[1], first, c);
    q.text = "Në qarkun logjik të figurës, hyrjet janë A = " + std::to_string(a) + ", B = " + std::to_string(b) +
             " dhe C = " + std::to_string(c) + ". Sa është vlera e daljes Q?";
    q.figure = {FigureKind::LogicCircuit, {}, {g[0], g[1]}};
    // The output is 0 or 1, which leaves a single wrong number, so two fixed texts fill the other
    // places. All three are needed.
    q.options = with_distractors(std::to_string(out), {std::to_string(1 - out), "2", "nuk mund të përcaktohet"});
    q.steps = {"Porta e parë: A " + std::string(g[0]) + " B = " + std::to_string(a) + " " + g[0] + " " + std::to_string(b) +
                   " = " + std::to_string(first),
               "Porta e dytë: " + std::to_string(first) + " " + g[1] + " " + std::to_string(c) + " = " + std::to_string(out)};
    q.answer = "Q = " + std::to_string(out);
    return q;
}

Question informatics_code(Rng& r) {
    Question q;
    int kind = r.range(0, 2);
    long n = r.range(4, 7);
    if (kind == 0) {
        long s = n * (n + 1) / 2;
        // The printed range stops before its upper bound, so the listing shows n + 1 for a sum up
        // to n. For n = 5 the answer is 15; 10 leaves out the last number and 21 adds one too
        // many.
        q.figure = {FigureKind::Code, {}, {"s = 0", "for i in range(1, " + std::to_string(n + 1) + "):", "    s = s + i", "print(s)"}};
        q.options = with_distractors(std::to_string(s), {std::to_string(s - n), std::to_string(n), std::to_string(s + n + 1),
                                                         std::to_string(n * n)});
        q.steps = {"Cikli mbledh numrat nga 1 deri në " + std::to_string(n) + ".",
                   "s = 1 + 2 + … + " + std::to_string(n) + " = " + std::to_string(s)};
        q.answer = std::to_string(s);
    } else if (kind == 1) {
        // The limit is 10 times a number from 3 to 9 and so never a power of two: x ends above it,
        // and the limit itself remains a wrong answer. The loop runs the printed program: limit 50
        // ends with x = 64 after 6 doublings, and 32 is the last value that passed the test.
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
        // Caps the factorial at 5! = 120, so n from 5 to 7 gives the same listing.
        long m = std::min<long>(n, 5);
        for (long i = 2; i <= m; ++i) f *= i;
        q.figure = {FigureKind::Code, {}, {"p = 1", "for i in range(2, " + std::to_string(m + 1) + "):", "    p = p * i", "print(p)"}};
        // For m = 4 the answer 24 stands against 6 (one factor too few), 120 (one too many) and 10
        // (the sum instead of the product).
        q.options = with_distractors(std::to_string(f), {std::to_string(f / m), std::to_string(f * (m + 1)), std::to_string(m * (m + 1) / 2),
                                                         std::to_string(f + 1)});
        q.steps = {"Cikli shumëzon numrat nga 2 deri në " + std::to_string(m) + ".",
                   "p = " + std::to_string(m) + "! = " + std::to_string(f)};
        q.answer = std::to_string(f);
    }
    q.text = "Çfarë shfaq në ekran programi i mëposhtëm?";
    return q;
}

Question informatics_flowchart(Rng& r) {
    Question q;
    long a = r.range(3, 20), b = r.range(3, 20);
    // With equal inputs the smaller number would be the same as the answer.
    if (a == b) b += 4;
    q.text = "Algoritmi i paraqitur në bllokskemë lexon a = " + std::to_string(a) + " dhe b = " + std::to_string(b) +
             ". Çfarë vlere shkruan ai?";
    // The decision's label also carries m = b, the assignment the steps give to the «Jo» branch,
    // while m = a belongs to «Po». Labels and steps have to be changed together.
    q.figure = {FigureKind::Flowchart, {}, {"Fillim", "Lexo a, b", "?a > b|m = b", "m = a", "Shkruaj m", "Fund"}};
    long m = std::max(a, b);
    // Repeats occur when one number is twice the other: a = 6, b = 3 gives 3, 9, then 3 again for
    // the difference, so a · 2 = 12 becomes the last option.
    q.options = with_distractors(std::to_string(m), {std::to_string(std::min(a, b)), std::to_string(a + b),
                                                     std::to_string(m - std::min(a, b)), std::to_string(a * 2),
                                                     std::to_string(m + 1), std::to_string(b * 2), std::to_string(m - 1)});
    q.steps = {"Kushti a > b është " + std::string(a > b ? "i vërtetë" : "i rremë") + " (" + std::to_string(a) + " > " +
                   std::to_string(b) + ").",
               std::string(a > b ? "Dega «Po»: m = a = " : "Dega «Jo»: m = b = ") + std::to_string(m) +
                   ". Algoritmi shkruan vlerën më të madhe."};
    q.answer = std::to_string(m);
    return q;
}

Question informatics_spreadsheet(Rng& r) {
    Question q;
    // Elements of a braced list are evaluated left to right, so the three draws have a fixed
    // order.
    long v[3] = {r.range(2, 40), r.range(2, 40), r.range(2, 40)};
    bool average = r.chance(0.4);
    // The last cell is worked back from a total that is a multiple of 3, which makes the average
    // whole: 12 and 9 with a total of 30 leave 9, and the mean is 10.
    if (average) v[2] = 3 * r.range(3, 20) - v[0] - v[1];
    // 30 is a multiple of 3, so the sum keeps its remainder and an average stays whole.
    if (v[2] <= 0) v[2] += 30;
    long sum = v[0] + v[1] + v[2];
    if (average && sum % 3 != 0) v[2] += 3 - sum % 3, sum = v[0] + v[1] + v[2];
    // Cells run row by row, three to a row: the header, then a row number, a name and its value.
    // That puts the values in B1 to B3, where the formulas look for them.
    q.figure = {FigureKind::Table, {3}, {"", "A", "B", "1", "Mollë", std::to_string(v[0]), "2", "Dardhë", std::to_string(v[1]), "3",
                                         "Rrush", std::to_string(v[2])}};
    std::string formula = average ? "=AVERAGE(B1:B3)" : "=SUM(B1:B3)";
    q.text = "Në fletën elektronike të figurës, në qelizën B4 shkruhet formula " + formula + ". Çfarë vlere shfaq qeliza B4?";
    long right = average ? sum / 3 : sum;
    // right + 10, right + 1 and right − 1 cannot equal the answer or each other, so there are
    // enough options whatever the cells hold.
    q.options = with_distractors(std::to_string(right), {std::to_string(average ? sum : sum / 3 + 1), std::to_string(v[0] + v[1]),
                                                         std::to_string(right + 10), std::to_string(v[2]),
                                                         std::to_string(right + 1), std::to_string(right - 1)});
    q.steps = {average ? "AVERAGE jep mesataren e qelizave B1, B2, B3." : "SUM mbledh qelizat B1, B2, B3.",
               average ? "(" + std::to_string(v[0]) + " + " + std::to_string(v[1]) + " + " + std::to_string(v[2]) + ") : 3 = " +
                             std::to_string(right)
                       : std::to_string(v[0]) + " + " + std::to_string(v[1]) + " + " + std::to_string(v[2]) + " = " +
                             std::to_string(right)};
    q.answer = std::to_string(right);
    return q;
}

using Generator = Question (*)(Rng&);

// Every category whose questions are drawn rather than dealt from a deck of a texts file.
const std::map<std::string, Generator>& generators() {
    // Built once, on the first call. A new generator can be drawn by name only after it gets a row
    // here. The map keeps its names sorted, and generator_categories returns them in that order.
    static const std::map<std::string, Generator> table = {
        {"linear", math_linear},
        {"quadratic", math_quadratic},
        {"percent", math_percent},
        {"fraction", math_fraction},
        {"pythagoras", math_pythagoras},
        {"circle", math_circle},
        {"function", math_function},
        {"progression", math_progression},
        {"powers", math_powers},
        {"logarithm", math_logarithm},
        {"probability", math_probability},
        {"mean", math_mean},
        {"angles", math_angles},
        {"inequality", math_inequality},
        {"roots", math_roots},
        {"system", math_system},
        {"derivative", math_derivative},
        {"vectors", math_vectors},
        {"binary", informatics_binary},
        {"hex", informatics_hex},
        {"units", informatics_units},
        {"logic", informatics_logic},
        {"code", informatics_code},
        {"flowchart", informatics_flowchart},
        {"spreadsheet", informatics_spreadsheet},
    };
    return table;
}

}  // namespace

// Knows only the drawn categories: one that exists solely as a deck gives false, though next can
// serve it.
bool has_generator(const std::string& category) { return generators().count(category) != 0; }

std::vector<std::string> generator_categories() {
    std::vector<std::string> out;
    for (const auto& [name, make] : generators()) out.push_back(name);
    return out;
}

// Keeps a pointer to the texts, not a copy, so they have to outlive the bank. The random source is
// seeded from the seed together with the subject code.
QuestionBank::QuestionBank(const SubjectTexts& texts, std::uint64_t seed) : texts_(&texts), rng_(seed, texts.code) {}

Question QuestionBank::next() {
    // Takes the categories in turn and starts over after the last: with three of them, the fourth
    // call gets the first again. The list must not be empty, as the turn is taken modulo its
    // length.
    const std::string& c = categories()[turn_ % categories().size()];
    // Counted before the draw, so a category that throws is passed over on the next call.
    ++turn_;
    return next(c);
}

Question QuestionBank::next(const std::string& category) {
    try {
        // make returns a copy, so the shuffle leaves a deck's written question as it was, and a
        // later deal finds its options in their written order.
        Question q = make(category);
        shuffle_options(q, rng_);
        return q;
    } catch (const std::logic_error& e) {
        // Adds subject and category to messages from below, such as too few or repeated options.
        // invalid_argument is a logic_error too, so an unknown category is also caught here and
        // leaves as a plain logic_error.
        throw std::logic_error(texts_->code + " question of category " + category + ": " + e.what());
    }
}

// Deals positions, not questions: each of 0 to size − 1 comes up once before any repeats. An empty
// deck, on first use or after the last card, is filled and shuffled anew, so the last of one round
// may return as the first of the next. size counts only at a refill and must be at least 1. A
// shuffled 2, 0, 1 is dealt from the back as 1, 0, 2.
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

// A deck wins over a generator of the same name. Only decks go through deal; a generator computes
// a fresh question each time and may repeat an earlier one.
Question QuestionBank::make(const std::string& category) {
    auto deck = texts_->decks.find(category);
    if (deck != texts_->decks.end())
        return deck->second[static_cast<std::size_t>(deal(category, static_cast<int>(deck->second.size())))];
    auto generator = generators().find(category);
    if (generator == generators().end())
        throw std::invalid_argument("no " + texts_->code + " category " + category + " (neither a generator nor a deck of " +
                                    texts_->file + ")");
    return generator->second(rng_);
}

const CaseStudy& QuestionBank::passage(int which) const {
    if (texts_->passages.empty()) throw std::invalid_argument(texts_->file + " has no reading passages");
    // The index wraps round: with three passages, 4 gives the one at index 1. The reference points
    // into the texts and is valid only as long as they are.
    return texts_->passages[static_cast<std::size_t>(which) % texts_->passages.size()];
}

}  // namespace demo
