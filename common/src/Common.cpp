// Shared services of the games; the pieces live in the files beside this one.
#include "common/Common.h"
