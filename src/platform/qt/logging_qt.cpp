#include "platform/qt/logging_qt.h"

namespace tavrel::platform::qt {

Q_LOGGING_CATEGORY(lcTiming, "tavrel.timing", QtWarningMsg)
Q_LOGGING_CATEGORY(lcPrint, "tavrel.print")
Q_LOGGING_CATEGORY(lcSettings, "tavrel.settings")
Q_LOGGING_CATEGORY(lcConfinement, "tavrel.confinement", QtWarningMsg)
Q_LOGGING_CATEGORY(lcMessages, "tavrel.messages", QtWarningMsg)

}  // namespace tavrel::platform::qt
