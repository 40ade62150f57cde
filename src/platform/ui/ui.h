// Everything of the interface layer in one include: layout, widgets, the event system and the registry.
#pragma once

#include "platform/ui/color_picker.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/list_view.h"
#include "platform/ui/paging_view.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_event.h"
#include "platform/ui/ui_registry.h"
