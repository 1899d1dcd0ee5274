// SPDX-License-Identifier: MIT
#include "logging.h"

Q_LOGGING_CATEGORY(lcQuillfold, "quillfold")
Q_LOGGING_CATEGORY(lcSpelling, "quillfold.spelling")
