#include "activities/Activities.h"
