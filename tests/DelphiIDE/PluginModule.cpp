// The start-up and shut-down of this test program's module, as a
// deliverable's main block runs them (host version 7).
#include "VXBorlandWizard.h"

static TWizardLibrary Library(7);
