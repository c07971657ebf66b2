#include "platform/qt/logging_qt.h"

namespace tavrel::platform::qt {

Q_LOGGING_CATEGORY(lcTiming, "tavrel.timing", QtWarningMsg)

}  // namespace tavrel::platform::qt
