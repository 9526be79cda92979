#pragma once
// The window controls in one include.
#include "platform/controls/Anchor.h"
#include "platform/controls/Buttons.h"
#include "platform/controls/EditField.h"
#include "platform/controls/Fonts.h"
#include "platform/controls/ListBox.h"
#include "platform/controls/Panels.h"
#include "platform/controls/PopupMenu.h"
#include "platform/controls/Shapes.h"
#include "platform/controls/StaticText.h"
