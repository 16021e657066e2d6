// Item analysis as CSV and as an A4 PDF: per test a summary, the score
// histogram and one row per item, on as many pages as it takes.
#include "bank/grading/item_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "bank/grading/grade.h"
#include "pdf/haru.h"

namespace {

std::string fixed(double value, int places) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", places, value);
    return text;
}

}  // namespace

std::string itemReportCsv(const std::vector<TestAnalysis>& tests) {
    std::string csv = "test,item,sheets,right,difficulty,discrimination,A,B,C,D,E,blank,several,key\n";
    for (const TestAnalysis& t : tests)
        for (const ItemStats& i : t.items) {
            csv += csvField(t.testId) + "," + std::to_string(i.item) + "," + std::to_string(i.answered) + "," +
                   std::to_string(i.right) + "," + fixed(i.difficulty, 3) + "," + fixed(i.discrimination, 3);
            for (int n : i.picked) csv += "," + std::to_string(n);
            csv += "," + std::to_string(i.blank) + "," + std::to_string(i.several) + ",";
            if (i.rightLetter) csv += i.rightLetter;
            csv += "\n";
        }
    return csv;
}

namespace {

constexpr float kWidth = 595.276f, kHeight = 841.89f, kMargin = 50;
constexpr float kRowHeight = 13;

// Writes pages top-down, starting a new page when the next line would
// cross the bottom margin. y is measured from the top, as on the sheets.
class Writer {
public:
    Writer(HPDF_Doc doc) : doc_(doc) {
        regular_ = HPDF_GetFont(doc, "Helvetica", "WinAnsiEncoding");
        bold_ = HPDF_GetFont(doc, "Helvetica-Bold", "WinAnsiEncoding");
    }
    void newPage() {
        page_ = HPDF_AddPage(doc_);
        HPDF_Page_SetWidth(page_, kWidth);
        HPDF_Page_SetHeight(page_, kHeight);
        y_ = kMargin;
    }
    // Room for `height` more points, else a new page.
    void need(float height) {
        if (!page_ || y_ + height > kHeight - kMargin) newPage();
    }
    void text(float x, const std::string& s, bool bold = false, float size = 10) {
        HPDF_Page_BeginText(page_);
        HPDF_Page_SetFontAndSize(page_, bold ? bold_ : regular_, size);
        HPDF_Page_TextOut(page_, x, kHeight - y_ - size, s.c_str());
        HPDF_Page_EndText(page_);
    }
    void box(float x, float top, float w, float h, float grey) {
        HPDF_Page_SetGrayFill(page_, grey);
        HPDF_Page_Rectangle(page_, x, kHeight - top - h, w, h);
        HPDF_Page_Fill(page_);
    }
    void down(float by) { y_ += by; }
    float y() const { return y_; }

private:
    HPDF_Doc doc_;
    HPDF_Page page_ = nullptr;
    HPDF_Font regular_, bold_;
    float y_ = 0;
};

// Keeps outside text to what the standard fonts can show.
std::string plain(const std::string& s) {
    std::string out;
    for (char c : s) out += (c >= 32 && c < 127) ? c : '?';
    return out;
}

void histogram(Writer& w, const TestAnalysis& t) {
    const float chartHeight = 90, left = kMargin + 30, right = kWidth - kMargin;
    int most = std::max(1, *std::max_element(t.scoreCounts.begin(), t.scoreCounts.end()));
    float barWidth = (right - left) / static_cast<float>(t.scoreCounts.size());
    w.need(chartHeight + 40);
    w.text(kMargin, "Scores (right answers) and how many sheets had each", true);
    w.down(18);
    float top = w.y();
    w.text(kMargin, std::to_string(most), false, 8);
    for (size_t s = 0; s < t.scoreCounts.size(); ++s) {
        float h = chartHeight * static_cast<float>(t.scoreCounts[s]) / static_cast<float>(most);
        if (h > 0) w.box(left + s * barWidth + barWidth * 0.1f, top + chartHeight - h, barWidth * 0.8f, h, 0.35f);
    }
    w.box(left, top + chartHeight, right - left, 0.7f, 0);
    w.down(chartHeight + 3);
    // Labels under the bars, as many as fit.
    int every = std::max(1, static_cast<int>(std::ceil(18 / barWidth)));
    for (size_t s = 0; s < t.scoreCounts.size(); s += every)
        w.text(left + s * barWidth + barWidth * 0.5f - 4, std::to_string(s), false, 7);
    w.down(20);
}

void itemTable(Writer& w, const TestAnalysis& t) {
    const float columns[] = {kMargin, kMargin + 40, kMargin + 85, kMargin + 145, kMargin + 215,
                             kMargin + 255, kMargin + 290, kMargin + 325, kMargin + 360, kMargin + 395,
                             kMargin + 430, kMargin + 470};
    const char* heads[] = {"Item", "Sheets", "Difficulty", "Discrimination", "A", "B", "C", "D", "E",
                           "Blank", "Several", "Key"};
    auto header = [&] {
        for (int k = 0; k < 12; ++k) w.text(columns[k], heads[k], true, 9);
        w.down(kRowHeight + 2);
    };
    w.need(3 * kRowHeight);
    header();
    for (const ItemStats& i : t.items) {
        if (w.y() + kRowHeight > kHeight - kMargin) {
            w.newPage();
            header();
        }
        // Items that too few got right, or that the weaker students got
        // right more often, are the ones to look at again.
        bool suspect = i.answered > 0 && (i.discrimination < 0.1 || i.difficulty < 0.2);
        std::string cells[12] = {std::to_string(i.item), std::to_string(i.answered), fixed(i.difficulty, 2),
                                 fixed(i.discrimination, 2), "", "", "", "", "",
                                 std::to_string(i.blank), std::to_string(i.several),
                                 i.rightLetter ? std::string(1, i.rightLetter) : "varies"};
        for (int k = 0; k < 5; ++k) cells[4 + k] = std::to_string(i.picked[k]);
        for (int k = 0; k < 12; ++k) w.text(columns[k], cells[k], suspect && k == 3, 9);
        w.down(kRowHeight);
    }
    w.down(10);
}

}  // namespace

std::optional<std::string> itemReportPdf(const std::vector<TestAnalysis>& tests, std::string* problem) {
    HaruDocument doc("certprep-bank");
    if (!doc.get()) return doc.bytes(problem);
    Writer w(doc.get());
    w.newPage();
    w.text(kMargin, "Item analysis", true, 16);
    w.down(28);
    if (tests.empty()) w.text(kMargin, "No sheets were graded.");
    for (const TestAnalysis& t : tests) {
        w.need(60);
        w.text(kMargin, "Test " + plain(t.testId), true, 12);
        w.down(18);
        w.text(kMargin, std::to_string(t.sheets) + " sheets, " + std::to_string(t.questions) +
                            " questions, mean score " + fixed(t.meanScore, 2));
        w.down(14);
        w.text(kMargin, "Difficulty: share who got the item right. Discrimination: point-biserial correlation "
                        "with the total score.", false, 8);
        w.down(20);
        histogram(w, t);
        itemTable(w, t);
    }
    return doc.bytes(problem);
}
