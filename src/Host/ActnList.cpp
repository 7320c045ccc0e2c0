#include "ActnList.h"

TCustomAction::~TCustomAction() = default;
