// The question form: three question lines, five choices and the right
// choice, laid out where certprep shows them during a test, so the form is
// also a preview of the question.
#include <algorithm>

#include "editor/editor.h"
#include "editor/form.h"
#include "editor/screen.h"
#include "files/code_page_setting.h"

namespace {

constexpr int kLineColumn = 9, kChoiceColumn = 15;
constexpr int kFirstChoiceRow = 9, kRightRow = 15, kRightColumn = 35;
constexpr int kRightField = 8;  // the form's last field

bool isChoiceLetter(unsigned char c) { return c >= 'A' && c <= 'E'; }

// certprep shows the choice lines exactly as stored and adds no letters of
// its own, so a choice is written behind its letter, "A) text". The letter
// is a label of the field: typed text always lands after it. A stored
// choice without its letter (written by hand, long ago) is left as it is.
TextField ChoiceField(const std::string& stored, int k) {
    std::string label = std::string(1, static_cast<char>('A' + k - 1)) + ") ";
    std::string text = fieldText(stored);
    TextField field{text, AnswerRecord::kChoiceWidth};
    if (text.empty() || text == label.substr(0, 2) || text.starts_with(label)) {
        field.text = label + text.substr(std::min(text.size(), label.size()));
        field.fixed = label.size();
        field.cursor = field.text.size();
    }
    return field;
}

// What a choice field stores: a choice with nothing after its letter is
// no choice, and is stored empty, as certprep and the bank expect.
std::string StoredChoice(const TextField& field) {
    if (field.fixed && fieldText(field.typed()).empty()) return "";
    return field.text;
}

Form MakeForm(const QuestionRecord& q, const AnswerRecord& a) {
    Form form;
    for (int k = 1; k <= 3; ++k)
        form.fields.push_back(
            {3 + k, kLineColumn, TextField{fieldText(q.textLine(k)), QuestionRecord::kLineWidth}, /*flowsOn=*/k < 3});
    for (int k = 1; k <= 5; ++k) form.fields.push_back({kFirstChoiceRow + k - 1, kChoiceColumn, ChoiceField(a.choiceLine(k), k)});
    std::string right = a.correctChoice >= 1 && a.correctChoice <= 5 ? std::string(1, static_cast<char>('A' + a.correctChoice - 1)) : "";
    form.fields.push_back({kRightRow, kRightColumn, TextField{right, 1, 0, isChoiceLetter, true}});
    return form;
}

void DrawQuestionForm(Editor& ed) {
    auto& io = ed.io;
    long n = ed.editing ? ed.editing : ed.bank.count() + 1;
    std::string context = ed.chosenFile + (ed.editing ? " - question " : " - new question ") + std::to_string(n);
    DrawBackdrop(ed, context, "Tab \x18\x19 Next field   F2 Save (or Enter on the right answer)   Esc Back");
    DrawFrame(io, 3, 6, 7, 76, ed.editing ? "Question " + std::to_string(n) : "New question");
    for (int k = 0; k < 5; ++k) {
        UseColor(io, look::kFrame);
        PutText(io, kFirstChoiceRow + k, 11, std::string(1, static_cast<char>('A' + k)) + ":", 2);
    }
    PutText(io, kRightRow, kChoiceColumn, "Right answer (A-E):", 19);
    UseColor(io, look::kScreen);
}

// What is wrong with the form, and the field to put right; "" when it can be saved.
std::string Problem(const Form& form, int& field) {
    const std::string& right = form.fields[kRightField].field.text;
    if (right.empty()) {
        field = kRightField;
        return "A question needs its right answer: type a letter from A to E.";
    }
    if (fieldText(form.fields[0].field.text + form.fields[1].field.text + form.fields[2].field.text).empty()) {
        field = 0;
        return "The question has no text.";
    }
    int choice = 3 + (right[0] - 'A');
    if (StoredChoice(form.fields[choice].field).empty()) {
        field = choice;
        return "The right answer " + right + " has no text.";
    }
    return "";
}

bool Changed(const Form& form, const Form& original) {
    for (size_t k = 0; k < form.fields.size(); ++k)
        if (form.fields[k].field.text != original.fields[k].field.text) return true;
    return false;
}

}  // namespace

EditStep EditQuestion(Editor& ed) {
    long n = ed.editing;
    QuestionRecord question = n ? ed.bank.question(n) : QuestionRecord{};
    AnswerRecord answer = n ? ed.bank.answer(n) : AnswerRecord{};
    Form original = MakeForm(question, answer);
    Form form = original;
    for (;;) {
        DrawQuestionForm(ed);
        if (RunForm(ed, form) == FormEnd::Cancel) {
            if (Changed(form, original) && !AskYesNo(ed, "Leave this question without saving? (Y/N)")) continue;
            Say(ed, n ? "Question " + std::to_string(n) + " left as it was." : "No question added.");
            return EditStep::ListQuestions;
        }
        int field = 0;
        std::string problem = Problem(form, field);
        if (!problem.empty()) {
            Warn(ed, problem);
            form.active = field;
            continue;
        }
        if (n && !Changed(form, original)) {
            Say(ed, "Question " + std::to_string(n) + " left as it was.");
            return EditStep::ListQuestions;
        }
        // Text typed under a code page other than 437 ties the directory to it.
        if (!rememberCodePage(&problem)) {
            Warn(ed, "Not saved: " + problem);
            continue;
        }
        for (int k = 1; k <= 3; ++k) question.textLine(k) = fixedWidth(form.fields[k - 1].field.text, QuestionRecord::kLineWidth);
        for (int k = 1; k <= 5; ++k) answer.choiceLine(k) = fixedWidth(StoredChoice(form.fields[k + 2].field), AnswerRecord::kChoiceWidth);
        answer.correctChoice = static_cast<std::int16_t>(form.fields[kRightField].field.text[0] - 'A' + 1);
        // Saved into the subject as it is now; a question that another
        // program changed since the form opened is not written over.
        long at = n;
        bool saved = n ? ed.bank.replace(n, question, answer, &problem) : ed.bank.append(question, answer, &problem, &at);
        if (!saved) {
            // The form stays as typed, so nothing is lost but the write.
            Warn(ed, "Not saved: " + problem);
            continue;
        }
        Say(ed, "Question " + std::to_string(at) + (n ? " saved." : " added."));
        ed.questionPlace.current = static_cast<int>(at);
        return EditStep::ListQuestions;
    }
}
