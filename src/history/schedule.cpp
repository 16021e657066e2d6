// The practice order and a subject's standing, from memory rows and the
// subject's questions as they are now.
#include "history/schedule.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>

#include "files/records.h"

namespace {

constexpr double kSecondsPerDay = 86400;

using RowIndex = std::map<std::pair<int, std::string>, const MemoryRow*>;

// Keyed by record number and hash, a later duplicate row replaces an earlier one. The map holds
// pointers into `rows`, so the vector must outlive the index and stay unchanged.
RowIndex indexRows(const std::vector<MemoryRow>& rows) {
    RowIndex index;
    for (const auto& row : rows) index[{row.record, row.hash}] = &row;
    return index;
}

// A question whose records changed has a new hash and finds no row here, so it is treated as never
// answered.
const MemoryRow* rowFor(const RowIndex& index, const QuestionKey& q) {
    auto it = index.find({q.record, q.hash});
    return it == index.end() ? nullptr : it->second;
}

}  // namespace

std::string questionHash(std::string_view questionBytes, std::string_view answerBytes, const LongQuestion* whole) {
    std::uint64_t h = recordPairHash(questionBytes, answerBytes);
    if (whole) h = extendHash(h, encodeLongQuestion(*whole));
    static const char digits[] = "0123456789abcdef";
    std::string out(16, '0');
    // Hex digits are filled from the last position while h shifts down four bits, giving
    // zero-padded big-endian hex: h = 0x1f gives fourteen zeros then "1f".
    for (int i = 15; i >= 0; --i, h >>= 4) out[static_cast<size_t>(i)] = digits[h & 15];
    return out;
}

std::vector<QuestionKey> questionKeys(std::string_view questionFile, std::string_view answerFile,
                                      const std::vector<LongEntry>& longEntries) {
    // Only whole records present in both files get a key. A trailing partial record, or extra
    // records in the longer file, are left out.
    const size_t count = std::min(questionFile.size() / QuestionRecord::kLength, answerFile.size() / AnswerRecord::kLength);
    std::vector<QuestionKey> keys;
    keys.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        auto q = questionFile.substr(i * QuestionRecord::kLength, QuestionRecord::kLength);
        auto a = answerFile.substr(i * AnswerRecord::kLength, AnswerRecord::kLength);
        const LongEntry* entry = liveEntry(longEntries, static_cast<long>(i + 1), q, a);
        keys.push_back({static_cast<int>(i + 1), questionHash(q, a, entry ? &entry->question : nullptr)});
    }
    return keys;
}

void dueAtRetention(std::vector<MemoryRow>& rows, double retention) {
    // Due is the last answer plus the interval in seconds: a 3-day interval puts it 259200 seconds
    // after lastAnswer.
    for (auto& row : rows) row.due = row.lastAnswer + fsrs::intervalDays(row.memory.stability, retention) * kSecondsPerDay;
}

std::vector<int> practiceOrder(const std::vector<QuestionKey>& questions, const std::vector<MemoryRow>& rows,
                               double now, const std::function<float()>& randomFraction) {
    const RowIndex index = indexRows(rows);
    std::vector<const MemoryRow*> due, rest;
    std::vector<int> unseen;
    // Each question goes to exactly one list (unseen, due or rest), so the order holds one entry
    // per question.
    for (const auto& q : questions) {
        const MemoryRow* row = rowFor(index, q);
        if (row == nullptr)
            unseen.push_back(q.record);
        else
            (row->due <= now ? due : rest).push_back(row);
    }
    // Ties keep the bank's order, so the same history always gives the
    // same test apart from the unseen questions.
    std::stable_sort(due.begin(), due.end(), [](auto* a, auto* b) { return a->due < b->due; });
    std::stable_sort(rest.begin(), rest.end(),
                     [](auto* a, auto* b) { return a->memory.stability < b->memory.stability; });
    // A Fisher–Yates shuffle from the end. The min guards against randomFraction returning 1.0,
    // which would make pick equal left. With left 4 and fraction 0.6, pick is 2 and indices 2 and
    // 3 swap.
    for (size_t left = unseen.size(); left > 1; --left) {
        auto pick = static_cast<size_t>(std::floor(static_cast<double>(randomFraction()) * static_cast<double>(left)));
        std::swap(unseen[std::min(pick, left - 1)], unseen[left - 1]);
    }
    std::vector<int> order;
    order.reserve(questions.size());
    for (auto* row : due) order.push_back(row->record);
    order.insert(order.end(), unseen.begin(), unseen.end());
    for (auto* row : rest) order.push_back(row->record);
    return order;
}

int practiceSessionSize(const std::vector<QuestionKey>& questions, const std::vector<MemoryRow>& rows, double now,
                        int newLeftToday) {
    const Standing s = standingOf(questions, rows, now);
    // With 5 due, 8 unseen and 10 new allowed, the session is 5 + min(10, 8) = 13. A negative
    // allowance counts as 0.
    return s.due + std::clamp(newLeftToday, 0, s.unseen);
}

namespace {

void countRow(Standing& s, const MemoryRow& row, double now, const Outlook& outlook) {
    // Each row lands in one bucket. A row not due with stability of exactly 21 days counts as
    // learning, not known.
    if (row.due <= now)
        s.due += 1;
    else if (row.memory.stability > kKnownStabilityDays)
        s.known += 1;
    else
        s.learning += 1;
    // nextDue uses 0 as its "none yet" mark, so the first future due time always replaces it.
    if (row.due > now && (s.nextDue == 0 || row.due < s.nextDue)) s.nextDue = row.due;
    s.recalledShare += fsrs::retrievability((now - row.lastAnswer) / kSecondsPerDay, row.memory.stability);
    if (outlook.recallAt > 0)
        s.recalledThen += fsrs::retrievability((outlook.recallAt - row.lastAnswer) / kSecondsPerDay, row.memory.stability);
    // A row counts in the first day whose end is at or after its due time. Rows due beyond the
    // last forecast day count in none.
    for (size_t day = 0; row.due > now && day < outlook.dayEnds.size(); ++day) {
        if (row.due <= outlook.dayEnds[day]) {
            s.fallingDue[day] += 1;
            break;
        }
    }
}

}  // namespace

Standing standingOf(const std::vector<QuestionKey>& questions, const std::vector<MemoryRow>& rows, double now,
                    const Outlook& outlook) {
    Standing s;
    s.fallingDue.assign(outlook.dayEnds.size(), 0);
    if (questions.empty()) {
        for (const auto& row : rows) countRow(s, row, now, outlook);
        s.questions = static_cast<int>(rows.size());
    } else {
        // Rows matching no current question are ignored, and questions without rows count as
        // unseen, adding 0 to the recall sums.
        const RowIndex index = indexRows(rows);
        for (const auto& q : questions) {
            if (const MemoryRow* row = rowFor(index, q))
                countRow(s, *row, now, outlook);
            else
                s.unseen += 1;
        }
        s.questions = static_cast<int>(questions.size());
    }
    // The sums are divided by all questions, unseen included: 4 questions with recall 0.9 and 0.5
    // on two of them give a share of 1.4 / 4 = 0.35. The guard avoids dividing by zero when there
    // are no questions and no rows.
    if (s.questions > 0) {
        s.recalledShare /= s.questions;
        s.recalledThen /= s.questions;
    }
    return s;
}

std::string studentKey(std::string_view name) {
    std::string key;
    for (char c : name) {
        // Only space and tab count as blanks, and leading ones are skipped because the key is
        // still empty. Only ASCII A–Z are lowered, and other bytes are kept as they are: "  Ann\t
        // Lee " gives "ann lee".
        if (c == ' ' || c == '\t') {
            if (!key.empty() && key.back() != ' ') key.push_back(' ');
        } else {
            key.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
        }
    }
    if (!key.empty() && key.back() == ' ') key.pop_back();
    return key;
}
