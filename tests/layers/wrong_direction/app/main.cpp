#include "platform/DesktopLoop.h"
