#pragma once
// Former name of the activity frame's header; new code includes activities/ActivityLayer.h.
#include "activities/ActivityLayer.h"

using ActivityScene [[deprecated("use ActivityLayer")]] = ActivityLayer;
