// Changing the question editor's password from the main menu.
#pragma once

#include "shell/steps.h"

struct Run;

Step ChangePassword(Run& run);
