// The Delphi 2005 build of the IDE wizard library: its main block sets the host
// version number of this build; the rest of the library is shared by all six.
#include "VXBorlandWizard.h"

static TWizardLibrary Library(9);
