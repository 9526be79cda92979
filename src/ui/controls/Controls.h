#pragma once
// The window controls in one include.
#include "ui/controls/Anchor.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/EditField.h"
#include "ui/controls/Fonts.h"
#include "ui/controls/ListBox.h"
#include "ui/controls/Panels.h"
#include "ui/controls/PopupMenu.h"
#include "ui/controls/Shapes.h"
#include "ui/controls/StaticText.h"
