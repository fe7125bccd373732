#include "core/logcategories.h"

// Warnings and above only by default; the program writes none (see the header).
Q_LOGGING_CATEGORY(lcProtocol, "ovik.protocol", QtWarningMsg)
Q_LOGGING_CATEGORY(lcSync, "ovik.sync", QtWarningMsg)
Q_LOGGING_CATEGORY(lcFiles, "ovik.files", QtWarningMsg)
