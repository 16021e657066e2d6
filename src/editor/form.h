// Entry fields and the forms made of them: one line of fixed width each,
// edited in place with the cursor keys, Home/End, Backspace and Delete;
// Tab and the up and down keys go from field to field.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

struct Editor;

struct TextField {
    enum class Result { Changed, Moved, Refused, NotMine };

    std::string text;  // at most width bytes of code page 437
    size_t width = 1;
    size_t cursor = 0;
    // Which typed bytes the field takes; null takes every printable one.
    bool (*accepts)(unsigned char) = nullptr;
    bool upperCase = false;

    // Acts on one key (as waitWholeKey gives it). NotMine leaves it to the form.
    Result apply(const std::string& key);
};

// Field text from a stored record field: trailing blanks and zero fill go,
// zero bytes inside become blanks.
std::string fieldText(const std::string& stored);

struct FormField {
    int row = 1, column = 1;
    TextField field;
};

struct Form {
    std::vector<FormField> fields;
    int active = 0;
};

enum class FormEnd { Save, Cancel };

// Runs the form until Enter on its last field or F2 (Save) or Escape
// (Cancel). The caller has drawn everything around the fields.
FormEnd RunForm(Editor& ed, Form& form);
