#include "../../platform/video/PixelRect.h"
