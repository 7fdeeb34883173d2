#pragma once
// --simulate N --compare DIR_A DIR_B: the same N levels, with the same seeds, played once on the
// content folder A and once on B; each side's report goes to --report DIR/a and DIR/b, the
// side-by-side comparison (app/BalanceReportCompare.h) to DIR itself.
#include "app/Options.h"

int RunCompare(const Options& options);
