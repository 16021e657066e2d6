// Item analysis as CSV and as a PDF on the paper the other PDFs use: per
// test its title, a summary, the score histogram and one row per item in
// the chosen version's order, with the question's first line under it.
#include "bank/grading/item_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "files/csv_cells.h"
#include "pdf/haru.h"

namespace {

// Formats with the precision chosen at run time, so fixed(0.4567, 3) gives "0.457" and fixed(73.4,
// 0) gives "73".
std::string fixed(double value, int places) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", places, value);
    return text;
}

// Joins each version letter with the item's question number there, in the map's letter order and
// separated by spaces: numberIn {A:3, B:7} gives "A3 B7", and no versions give "".
std::string versionNumbers(const ItemStats& i) {
    std::string out;
    for (auto [v, n] : i.numberIn) out += (out.empty() ? "" : " ") + std::string(1, v) + std::to_string(n);
    return out;
}

// The items in the order the version asks them.
std::vector<const ItemStats*> inVersionOrder(const TestAnalysis& t, char version) {
    // The pointers point into t.items, so they stay valid only while t does.
    std::vector<const ItemStats*> items;
    for (const ItemStats& i : t.items) items.push_back(&i);
    // A stable sort keeps the by-item order of t.items for items that viewIn gives the same
    // number; viewIn is recomputed for both sides of every comparison.
    std::stable_sort(items.begin(), items.end(), [&](const ItemStats* a, const ItemStats* b) {
        return viewIn(*a, version).number < viewIn(*b, version).number;
    });
    return items;
}

// An empty cell for 0, which is how rightLetter says the versions disagree on the key.
std::string letter(char c) { return c ? std::string(1, c) : ""; }

// Falls back to "Test <id>" when the test's record gave no title.
std::string testName(const TestAnalysis& t) { return t.title.empty() ? "Test " + t.testId : t.title; }

}  // namespace

// Letters come from the view, so they are the chosen version's letters, while the discrimination
// test uses the item's own statistics and fires only when that statistic is defined. Flags are
// joined with "; ": strongerChoice 'C' and unchosen "DE" give "key? the strongest chose C more
// often; nobody chose D, E".
std::string itemFlags(const ItemStats& stats, const ItemView& view) {
    std::vector<std::string> flags;
    if (view.strongerChoice)
        flags.push_back(std::string("key? the strongest chose ") + view.strongerChoice + " more often");
    if (!view.unchosen.empty()) {
        std::string letters;
        for (char c : view.unchosen) letters += (letters.empty() ? "" : ", ") + std::string(1, c);
        flags.push_back("nobody chose " + letters);
    }
    if (stats.discriminationDefined && stats.discrimination < 0.1) flags.push_back("weak discrimination");
    std::string out;
    for (const std::string& f : flags) out += (out.empty() ? "" : "; ") + f;
    return out;
}

// Rows end in CRLF, one per item of each test, in the chosen version's order. The key column holds
// the version's letter and bank_key the bank's.
std::string itemReportCsv(const std::vector<TestAnalysis>& tests, char version) {
    std::string csv = "test,title,item,number,versions,text,sheets,right,difficulty,discrimination,key,bank_key,"
                      "A,B,C,D,E,blank,several,flags\r\n";
    for (const TestAnalysis& t : tests)
        for (const ItemStats* i : inVersionOrder(t, version)) {
            ItemView v = viewIn(*i, version);
            csv += csvText(t.testId) + "," + csvText(t.title) + "," + std::to_string(i->item) + "," +
                   std::to_string(v.number) + "," + csvText(versionNumbers(*i)) + "," + csvText(i->text) + "," +
                   std::to_string(i->answered) + "," + std::to_string(i->right) + "," +
                   (i->difficultyDefined ? fixed(i->difficulty, 3) : "") + "," +
                   (i->discriminationDefined ? fixed(i->discrimination, 3) : "") + "," + letter(v.key) + "," +
                   letter(i->rightLetter);
            // A letter the question does not have leaves an empty cell rather than 0, so a
            // four-choice question's E column stays blank.
            for (int k = 0; k < 5; ++k) csv += "," + (v.has[k] ? std::to_string(v.picked[k]) : "");
            csv += "," + std::to_string(i->blank) + "," + std::to_string(i->several) + "," +
                   csvText(itemFlags(*i, v)) + "\r\n";
        }
    return csv;
}

namespace {

// Both are in PDF points; kRowHeight is the step between table lines.
constexpr double kMargin = 50;
constexpr double kRowHeight = 12;
// WinAnsi's en dash, for a statistic that has no value.
const std::string kUndefined = "\x96";

// Writes pages top-down, starting a new page when the next line would
// cross the bottom margin. y is measured from the top, as on the sheets.
class Writer {
public:
    // Keeps a reference to fonts, so the Fonts must outlive the Writer. No page exists until
    // newPage or need, and text written before then is dropped.
    Writer(HPDF_Doc doc, const Fonts& fonts, Paper paper)
        : doc_(doc), fonts_(fonts), width_(PaperWidth(paper)), height_(PaperHeight(paper)) {}
    const Fonts& fonts() const { return fonts_; }
    double width() const { return width_; }
    void newPage() {
        // If the library fails to add a page, page_ stays null and put draws nothing, rather than
        // drawing on a dead page.
        page_ = HPDF_AddPage(doc_);
        if (!page_) return;
        HPDF_Page_SetWidth(page_, static_cast<HPDF_REAL>(width_));
        HPDF_Page_SetHeight(page_, static_cast<HPDF_REAL>(height_));
        y_ = kMargin;
    }
    // Room for `height` more points, else a new page. True when a page began.
    bool need(double height) {
        // With no page yet this also starts one. On a page 842 points high, y 780 with height 20
        // gives 800, which is past 792, so a new page begins.
        if (page_ && y_ + height <= height_ - kMargin) return false;
        newPage();
        return true;
    }
    // The program's own words in Helvetica; text from the files in the
    // font that has their letters.
    void text(double x, const std::string& s, bool bold = false, double size = 10, double grey = 0) {
        put(x, s, bold ? fonts_.helveticaBold() : fonts_.helvetica(), size, grey);
    }
    void stored(double x, const std::string& utf8, double size, double room, bool bold = false) {
        // Characters are dropped from the end until the text fits `room`; the text may end up
        // empty, and put then draws nothing.
        std::string s = utf8Text(fonts_, utf8);
        HPDF_Font font = fonts_.stored(bold);
        while (!s.empty() && textWidth(page_, font, size, s) > room) dropLastCharacter(fonts_, s);
        put(x, s, font, size, 0);
    }
    double measure(const std::string& s, double size) { return textWidth(page_, fonts_.helvetica(), size, s); }
    void box(double x, double top, double w, double h, double grey) {
        HPDF_Page_SetGrayFill(page_, static_cast<HPDF_REAL>(grey));
        // PDF's y runs from the bottom, so the rectangle's lower edge is height - top - h.
        HPDF_Page_Rectangle(page_, x, height_ - top - h, w, h);
        HPDF_Page_Fill(page_);
        // Resets the fill to black so that later text is not drawn grey.
        HPDF_Page_SetGrayFill(page_, 0);
    }
    void down(double by) { y_ += by; }
    double y() const { return y_; }

private:
    void put(double x, const std::string& s, HPDF_Font font, double size, double grey) {
        if (!page_ || s.empty()) return;
        HPDF_Page_SetGrayFill(page_, static_cast<HPDF_REAL>(grey));
        HPDF_Page_BeginText(page_);
        // The baseline sits `size` below y_, so y_ marks the top of the line: with height 842, y
        // 50 and size 10, the baseline is at 782.
        putText(page_, font, size, x, height_ - y_ - size, s);
        HPDF_Page_EndText(page_);
        HPDF_Page_SetGrayFill(page_, 0);
    }

    HPDF_Doc doc_;
    const Fonts& fonts_;
    double width_, height_;
    HPDF_Page page_ = nullptr;
    double y_ = 0;
};

void histogram(Writer& w, const TestAnalysis& t) {
    // Bars start 30 points in from the margin to leave room for the count label on the left.
    const double chartHeight = 80, left = kMargin + 30, right = w.width() - kMargin;
    // most is at least 1, so a test where every count is zero still divides safely.
    int most = std::max(1, *std::max_element(t.scoreCounts.begin(), t.scoreCounts.end()));
    // On a page 595 points wide the chart is 465 wide; a 20-question test has 21 scores, so each
    // bar gets about 22 points.
    double barWidth = (right - left) / static_cast<double>(t.scoreCounts.size());
    // Reserves the heading, the chart and its labels together, so the chart does not split across
    // pages.
    w.need(chartHeight + 40);
    w.text(kMargin, "Scores (right answers) and how many sheets had each", true);
    w.down(18);
    double top = w.y();
    // The tallest bar's count, printed at the top of the chart as its scale.
    w.text(kMargin, std::to_string(most), false, 8);
    for (size_t s = 0; s < t.scoreCounts.size(); ++s) {
        // Bars are scaled so that the most common score reaches the full 80 points.
        double h = chartHeight * t.scoreCounts[s] / most;
        // Each bar takes the middle 80% of its slot, leaving gaps between bars.
        if (h > 0) w.box(left + s * barWidth + barWidth * 0.1, top + chartHeight - h, barWidth * 0.8, h, 0.35);
    }
    w.box(left, top + chartHeight, right - left, 0.7, 0);
    w.down(chartHeight + 3);
    // Labels under the bars, as many as fit.
    int every = std::max(1, static_cast<int>(std::ceil(18 / barWidth)));
    for (size_t s = 0; s < t.scoreCounts.size(); s += every)
        w.text(left + s * barWidth + barWidth * 0.5 - 4, std::to_string(s), false, 7);
    w.down(20);
}

void itemTable(Writer& w, const TestAnalysis& t, char version) {
    // Each x is a column's left edge, matching heads by index; columns 0 to 10 hold cells, and 11
    // holds the flags text.
    const double x[] = {kMargin, kMargin + 34, kMargin + 86, kMargin + 124, kMargin + 166, kMargin + 188,
                        kMargin + 210, kMargin + 232, kMargin + 254, kMargin + 280, kMargin + 312, kMargin + 350};
    const char* heads[] = {"No.", "Key (bank)", "Right", "Discr.", "A", "B", "C", "D", "E", "Blank", "Several",
                           "Look at"};
    auto header = [&] {
        for (int k = 0; k < 12; ++k) w.text(x[k], heads[k], true, 8);
        w.down(kRowHeight + 2);
    };
    // Asks for room for the header plus a row, so the header is never left alone at a page's foot.
    w.need(4 * kRowHeight);
    header();
    for (const ItemStats* i : inVersionOrder(t, version)) {
        // A row takes its figures line and a text line; when they start a new page, the header is
        // repeated.
        if (w.need(2 * kRowHeight + 4)) header();
        ItemView v = viewIn(*i, version);
        // The version's key with the bank's in brackets: key B printed for bank D reads "B (D)".
        std::string key = v.key ? std::string(1, v.key) + " (" + letter(i->rightLetter) + ")" : "varies";
        std::string cells[12] = {std::to_string(v.number), key,
                                 i->difficultyDefined ? fixed(100 * i->difficulty, 0) + "%" : kUndefined,
                                 i->discriminationDefined ? fixed(i->discrimination, 2) : kUndefined};
        for (int k = 0; k < 5; ++k) cells[4 + k] = v.has[k] ? std::to_string(v.picked[k]) : "";
        cells[9] = std::to_string(i->blank);
        cells[10] = std::to_string(i->several);
        // Only the number column is bold; column 11 is drawn separately.
        for (int k = 0; k < 11; ++k) w.text(x[k], cells[k], k == 0, 9);
        std::string flags = itemFlags(*i, v);
        double flagRoom = w.width() - kMargin - x[11];
        double size = 8;
        // Flags shrink to fit, down to no less than 6 points: 240 points wide at 8 with 195 room
        // gives 8 × 195 / 240 = 6.5.
        if (w.measure(flags, size) > flagRoom) size = std::max(6.0, size * flagRoom / w.measure(flags, size));
        w.text(x[11], flags, false, size);
        w.down(kRowHeight);
        // Under the figures: the question as it begins, and where each
        // version asked it.
        std::string where = versionNumbers(*i);
        // The prefix appears only when more than one version asked the item.
        if (i->numberIn.size() > 1) where = "asked as " + where;
        double whereWidth = where.empty() ? 0 : w.measure(where, 7);
        // The question text is cut to leave the right-aligned version numbers plus a 10-point gap.
        w.stored(x[1], i->text, 8, w.width() - kMargin - x[1] - whereWidth - 10);
        if (!where.empty()) w.text(w.width() - kMargin - whereWidth, where, false, 7, 0.35);
        w.down(kRowHeight + 3);
    }
    w.down(10);
}

// The sorted union of version letters over all items, without repeats: items seen in {A,B} and
// {A,C} give "ABC".
std::string versionsSeen(const TestAnalysis& t) {
    std::string seen;
    for (const ItemStats& i : t.items)
        for (auto [v, n] : i.numberIn)
            if (seen.find(v) == std::string::npos) seen += v;
    std::sort(seen.begin(), seen.end());
    return seen;
}

}  // namespace

std::optional<std::string> itemReportPdf(const std::vector<TestAnalysis>& tests, char version, Paper paper,
                                         std::string* problem) {
    HaruDocument doc("certprep-bank");
    // Per the header, this returns nullopt with the reason when the library could not create the
    // document.
    if (!doc.get()) return doc.bytes(problem);
    // fonts is declared before w, so it outlives the Writer that holds a reference to it.
    Fonts fonts = chooseFonts(doc.get());
    Writer w(doc.get(), fonts, paper);
    w.newPage();
    w.text(kMargin, "Item analysis", true, 16);
    w.down(28);
    if (tests.empty()) w.text(kMargin, "No sheets were graded.");
    for (const TestAnalysis& t : tests) {
        // Keeps the title and the summary lines together on one page.
        w.need(90);
        w.stored(kMargin, testName(t), 13, w.width() - 2 * kMargin, true);
        w.down(18);
        std::string versions = versionsSeen(t);
        // Picks which explanation line follows: the version's letters, or the bank's when no item
        // was seen in that version.
        bool inVersion = versions.find(version) != std::string::npos;
        w.text(kMargin, "Test " + t.testId + ", " + std::to_string(t.sheets) + " sheets, " +
                            std::to_string(t.questions) + " questions, mean score " + fixed(t.meanScore, 2) +
                            (versions.size() > 1 ? ", versions " + versions : ""));
        w.down(14);
        w.text(kMargin,
               inVersion ? std::string("Numbers and letters as version ") + version +
                               " printed them; the key's letter in the question bank in brackets."
                         : std::string("No sheet or record of version ") + version +
                               ": numbers and letters as the question bank has them.",
               false, 8);
        w.down(11);
        w.text(kMargin,
               "Right: share of sheets with the item right. Discr.: point-biserial correlation with the total "
               "score (" + kUndefined + " when everyone got it right or everyone wrong).",
               false, 8);
        w.down(11);
        w.text(kMargin,
               "Look at: the strongest students chose another letter more often than the key (is the key right?),",
               false, 8);
        w.down(11);
        w.text(kMargin,
               "a choice nobody chose, or weak discrimination; from " + std::to_string(kSheetsForFlags) +
                   " sheets on.",
               false, 8);
        w.down(18);
        histogram(w, t);
        itemTable(w, t, version);
    }
    return doc.bytes(problem);
}
