#include "platform/qt/logging_qt.h"

namespace tavrel::platform::qt {

Q_LOGGING_CATEGORY(lcTiming, "tavrel.timing", QtWarningMsg)
Q_LOGGING_CATEGORY(lcPrint, "tavrel.print")
Q_LOGGING_CATEGORY(lcSettings, "tavrel.settings")
Q_LOGGING_CATEGORY(lcConfinement, "tavrel.confinement", QtWarningMsg)
Q_LOGGING_CATEGORY(lcMessages, "tavrel.messages", QtWarningMsg)
Q_LOGGING_CATEGORY(lcMedia, "tavrel.media", QtWarningMsg)
Q_LOGGING_CATEGORY(lcVolume, "tavrel.volume", QtWarningMsg)
Q_LOGGING_CATEGORY(lcInstance, "tavrel.instance", QtWarningMsg)

}  // namespace tavrel::platform::qt
