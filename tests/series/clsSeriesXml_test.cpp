// Series in the session file.
#include "SeriesTestSupport.h"
