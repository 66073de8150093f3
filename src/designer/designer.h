#pragma once

#include "morvane_export.h"

namespace morvane {

class Prompts;

// The prompts the designer window asks its modal questions through; nullptr
// (the default) means Qt's dialogs. Tests and unattended hosts set their own.
// The designer does not own them.
MORVANE_EXPORT void setDesignerPrompts(Prompts *prompts);
// The prompts set there, or nullptr for Qt's dialogs.
MORVANE_EXPORT Prompts *designerPrompts();

} // namespace morvane
