#include "SysUtils.h"

const char* const SRangeError = "Range check error";
const char* const SIntfCastError = "Interface not supported";
const char* const SInvalidCast = "Invalid class typecast";
const char* const SOutOfMemory = "Out of memory";
const char* const SAbstractError = "Abstract Error";
const char* const SInvalidFormat = "Format '%s' invalid or incompatible with argument";
const char* const SInvalidInteger = "'%s' is not a valid integer value";
const char* const SInvalidFloat = "'%s' is not a valid floating point value";
const char* const SInvalidDate = "'%s' is not a valid date";
const char* const SInvalidTime = "'%s' is not a valid time";
const char* const SInvalidDateTime = "'%s' is not a valid date and time";
const char* const SOSError = "System Error.  Code: %d.\r\n%s";
