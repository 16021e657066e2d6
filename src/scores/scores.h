// The score viewer: the paged listing of the score log.
#pragma once

#include "shell/steps.h"

struct Run;

Step ListScores(Run& run);
