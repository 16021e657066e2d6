// Shuffling a held question's choices, for banks written by authors whose
// platform shuffles them and who put the right one first. The order comes
// from the question's own text, so the same file always imports to the
// same bytes; the right choice follows its text, and a question with a
// choice that refers to the others keeps its order.
#pragma once

#include "bank/formats/held_question.h"

void shuffleChoices(BankQuestion& bank);
