#include "engine/core/Node.h"
#include "platform/DesktopLoop.h"
#include "app/GameApplication.h"
