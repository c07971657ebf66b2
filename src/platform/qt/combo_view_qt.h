#pragma once

#include <QComboBox>

#include "platform/form.h"

// The drop-down list kind of control.
namespace tavrel::platform::qt {

// A list without free text whose entries take the model's item height.
QComboBox* CreateComboBox(QWidget* parent);

// Items, selection, colour, font and item height from the model; the items
// are replaced only when they differ, so an open list is not reset by an
// unrelated change.
void SyncComboBox(QComboBox& combo, const Control& control);

}  // namespace tavrel::platform::qt
