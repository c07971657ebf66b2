#pragma once

#include <QLoggingCategory>

namespace tavrel::platform::qt {

// Milestones (the start-up wait over, each page asked for and each loaded,
// a text field of the page taking the keyboard or leaving it),
// for timing the program from outside: off unless enabled, as with
// QT_LOGGING_RULES="tavrel.timing.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcTiming)

// Failures ignored on purpose: printing, and the learner's own settings.
Q_DECLARE_LOGGING_CATEGORY(lcPrint)
Q_DECLARE_LOGGING_CATEGORY(lcSettings)

// Requests of a page that the course's confinement refused: shown with
// QT_LOGGING_RULES="tavrel.confinement.info=true".
Q_DECLARE_LOGGING_CATEGORY(lcConfinement)

// The text of every message box, as it is shown: off unless enabled, as
// with QT_LOGGING_RULES="tavrel.messages.info=true".
Q_DECLARE_LOGGING_CATEGORY(lcMessages)

// Media and volume failures the program ignores on purpose: shown with
// QT_LOGGING_RULES="tavrel.media.info=true" (or tavrel.volume).
Q_DECLARE_LOGGING_CATEGORY(lcMedia)
Q_DECLARE_LOGGING_CATEGORY(lcVolume)

// Why a later start could not reach this copy: shown with
// QT_LOGGING_RULES="tavrel.instance.info=true".
Q_DECLARE_LOGGING_CATEGORY(lcInstance)

}  // namespace tavrel::platform::qt
