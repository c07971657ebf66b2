#pragma once

#include <QComboBox>

#include "platform/form.h"

// The drop-down list kind of control.
namespace tavrel::platform::qt {

// Items, selection and colour from the model; the items are replaced only
// when they differ, so an open list is not reset by an unrelated change.
void SyncComboBox(QComboBox& combo, const Control& control);

}  // namespace tavrel::platform::qt
